#pragma once

#include <cstddef>
#include <glm/glm.hpp>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace tf {

/// Text labels composed once into textures of their own, so that a label shown frame after
/// frame is one textured quad instead of a quad per glyph for each of its layers.
///
/// A label is made only once it has been asked for on two frames running: text that changes
/// every frame (a counter rolling up) keeps being drawn glyph by glyph. Labels not drawn for a
/// while are dropped, and the least recently drawn go first when the texel budget is full.
/// Made and used with a GL context current.
class LabelCache {
  public:
    struct Label {
        unsigned texture = 0;
        glm::ivec2 size{0};   // texels
        glm::vec2 origin{0};  // where texel (0, 0)'s corner sits, in the label's own units
        float scale = 1.0f;   // texels per unit
        long lastUsed = 0;
    };

    /// Frames a label is kept without being drawn.
    static constexpr long kIdleFrames = 180;
    /// The largest label worth a texture, texels; bigger ones are always drawn glyph by glyph.
    static constexpr std::size_t kMaxLabelTexels = 1024 * 512;

    explicit LabelCache(std::size_t texelBudget = 2048 * 1024);
    ~LabelCache();
    LabelCache(const LabelCache&) = delete;
    LabelCache& operator=(const LabelCache&) = delete;

    /// Starts a frame of drawing; labels and requests age by frames.
    void BeginFrame();
    /// The label made for this key, marked as drawn this frame; null when there is none.
    const Label* Find(const std::string& key);
    /// Notes that the key was drawn without a label; true when it was also on the frame before,
    /// so a label is worth making now.
    bool Request(const std::string& key);
    /// Makes the label's texture (contents undefined until drawn into), making room in the budget
    /// first; null when it is too big, and the key is not asked for again.
    const Label* Add(const std::string& key, glm::ivec2 size, glm::vec2 origin, float scale);
    /// Drops labels idle for kIdleFrames and requests older than the frame before.
    void EndFrame();

    std::size_t count() const { return labels_.size(); }
    std::size_t texels() const { return texels_; }

  private:
    void Drop(std::unordered_map<std::string, Label>::iterator it);

    std::size_t budget_;
    std::size_t texels_ = 0;
    long frame_ = 0;
    std::unordered_map<std::string, Label> labels_;
    std::unordered_map<std::string, long> requests_;
    std::unordered_set<std::string> refused_;
};

}  // namespace tf
