/*
 * Keeps one texture per text label and decides by frame number which labels get one and which go.
 * Within a frame, Find serves a label already made; failing that, Request notes the key, and its
 * true answer is the cue for Add. BeginFrame has to come first and EndFrame last, since ages are
 * differences from the shared frame counter. Add counts a label's texels into the running total,
 * and Drop takes them off again.
 */
#include "engine/render/gl/LabelCache.h"

#include <GLES3/gl3.h>

#include <iterator>

namespace tf {

namespace {

std::size_t Texels(glm::ivec2 size) {
    return static_cast<std::size_t>(size.x) * static_cast<std::size_t>(size.y);
}

}  // namespace

LabelCache::LabelCache(std::size_t texelBudget) : budget_(texelBudget) {}

LabelCache::~LabelCache() {
    for (auto& [key, label] : labels_)
        glDeleteTextures(1, &label.texture);
}

void LabelCache::BeginFrame() {
    ++frame_;
}

const LabelCache::Label* LabelCache::Find(const std::string& key) {
    const auto it = labels_.find(key);
    if (it == labels_.end()) return nullptr;
    it->second.lastUsed = frame_;
    return &it->second;
}

bool LabelCache::Request(const std::string& key) {
    if (refused_.count(key)) return false;
    const auto [it, first] = requests_.try_emplace(key, frame_);
    // A key first noted on frame 10 gives false; asked for again on frame 11, 10 >= 10 gives true.
    const bool steady = !first && it->second >= frame_ - 1;
    it->second = frame_;
    return steady;
}

const LabelCache::Label* LabelCache::Add(const std::string& key, glm::ivec2 size, glm::vec2 origin,
                                         float scale) {
    if (size.x <= 0 || size.y <= 0 || Texels(size) > kMaxLabelTexels || Texels(size) > budget_) {
        // Forgotten now and then, so a long run of one-off huge texts cannot grow it without end.
        if (refused_.size() >= 256) refused_.clear();
        refused_.insert(key);
        requests_.erase(key);
        return nullptr;
    }
    // The emplace below would keep an existing entry and lose the new texture's name, so the old
    // label goes first.
    if (const auto old = labels_.find(key); old != labels_.end()) Drop(old);
    // Ends at the latest with an empty map: texels_ is then 0 and the size was checked against
    // budget_ above, so begin() is a real label on each pass.
    while (texels_ + Texels(size) > budget_) {
        auto oldest = labels_.begin();
        for (auto it = labels_.begin(); it != labels_.end(); ++it)
            if (it->second.lastUsed < oldest->second.lastUsed) oldest = it;
        Drop(oldest);
    }
    Label label{0, size, origin, scale, frame_};
    glGenTextures(1, &label.texture);
    glBindTexture(GL_TEXTURE_2D, label.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    texels_ += Texels(size);
    requests_.erase(key);
    return &labels_.emplace(key, label).first->second;
}

void LabelCache::EndFrame() {
    for (auto it = labels_.begin(); it != labels_.end();) {
        auto next = std::next(it);
        if (frame_ - it->second.lastUsed >= kIdleFrames) Drop(it);
        it = next;
    }
    // A request noted this frame has age 0 and stays for the next frame's comparison.
    for (auto it = requests_.begin(); it != requests_.end();)
        it = frame_ - it->second >= 1 ? requests_.erase(it) : std::next(it);
}

void LabelCache::Drop(std::unordered_map<std::string, Label>::iterator it) {
    glDeleteTextures(1, &it->second.texture);
    texels_ -= Texels(it->second.size);
    labels_.erase(it);
}

}  // namespace tf
