// libFuzzer target: the skin catalogue reader (SkinCatalog::FromJson) on any text. A catalogue it
// takes must be one the shop and the win screen can use: the default skin and the first reward
// there, each name a lower-case word listed once and found by its name, every build factor inside
// its range and every colour a colour, the rewards skins of the catalogue listed once with the
// first reward among them, and the shop's tabs holding exactly the skins sold in them.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>

#include "engine/log/Log.h"
#include "game/shop/SkinCatalog.h"

namespace {

[[noreturn]] void Fail(const std::string& what, std::string_view text) {
    std::fprintf(stderr, "skin catalogue reader: %s\ncatalogue: %.*s\n", what.c_str(),
                 static_cast<int>(text.size()), text.data());
    std::abort();
}

bool IsColour(const glm::vec4& c) {
    for (int i = 0; i < 4; ++i)
        if (!(c[i] >= 0.0f && c[i] <= 1.0f)) return false;
    return true;
}

void CheckUsable(const SkinCatalog& catalog, std::string_view text) {
    if (!catalog.Find(SkinCatalog::kDefaultSkin) || !catalog.Find(SkinCatalog::kFirstReward))
        Fail("the default skin or the first reward is missing", text);
    std::set<std::string> names;
    size_t sold = 0;
    for (const SkinEntry& skin : catalog.skins) {
        const std::string& n = skin.name;
        if (n.empty() || n.find_first_not_of("abcdefghijklmnopqrstuvwxyz") != std::string::npos)
            Fail("the name \"" + n + "\" is not a lower-case word", text);
        if (!names.insert(n).second) Fail("\"" + n + "\" is listed twice", text);
        if (catalog.Find(n) != &skin) Fail("\"" + n + "\" is not found by its name", text);
        const SkinLook& look = skin.look;
        if (!(look.height >= SkinLook::kMinHeight && look.height <= SkinLook::kMaxHeight) ||
            !(look.girth >= SkinLook::kMinGirth && look.girth <= SkinLook::kMaxGirth) ||
            !(look.headSize >= SkinLook::kMinHeadSize && look.headSize <= SkinLook::kMaxHeadSize))
            Fail("\"" + n + "\" has a build outside its range", text);
        if (!IsColour(look.body) || !IsColour(look.head) || !IsColour(look.limbs) || !IsColour(look.accent))
            Fail("\"" + n + "\" has a colour that is none", text);
        if (skin.tab != TabShop::NONE) ++sold;
    }
    std::set<std::string> rewards;
    for (const std::string& r : catalog.winRewards) {
        if (!names.count(r)) Fail("the reward \"" + r + "\" is no skin", text);
        if (!rewards.insert(r).second) Fail("the reward \"" + r + "\" is listed twice", text);
    }
    if (!rewards.count(SkinCatalog::kFirstReward)) Fail("the first reward is not a reward", text);
    size_t inTabs = 0;
    for (TabShop tab : {TabShop::Common, TabShop::Rare, TabShop::Epic})
        for (const SkinEntry* skin : catalog.InTab(tab)) {
            if (skin->tab != tab) Fail("\"" + skin->name + "\" is shown in another tab", text);
            ++inTabs;
        }
    if (inTabs != sold)
        Fail("the tabs hold " + std::to_string(inTabs) + " of the " + std::to_string(sold) + " skins sold",
             text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 65536) return -1;
    static const bool quiet = [] {
        tf::Log::SetSink([](tf::LogLevel, std::string_view) {});
        return true;
    }();
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const nlohmann::json document = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (document.is_discarded()) return 0;
    const std::optional<SkinCatalog> catalog = SkinCatalog::FromJson(document);
    if (catalog) CheckUsable(*catalog, text);
    return 0;
}
