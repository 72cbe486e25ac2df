/*
 * Checks how the skin catalogue is read from JSON, repaired or replaced by the built-in one, and
 * searched by name. Load reads through tf::Resources, whose root is shared by the whole process,
 * so the tests that call it set the root first and clear it afterwards; FromJson takes a document
 * directly and needs no root. ExpectUsableByTheScene holds the rules common to the shipped and the
 * built-in catalogue. A LogCapture has to exist before the load whose messages it checks.
 */
#include "game/shop/SkinCatalog.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <tuple>

#include "engine/assets/Resources.h"
#include "engine/log/Log.h"

namespace fs = std::filesystem;

namespace {

// The same line is expected for each kind of failure; the cause is logged separately.
constexpr const char* kFallbackLine =
    "The skin catalogue \"Skins/catalog\" cannot be used; using the built-in one";

// Every tab the shop shows, with the names of its skins in display order.
std::map<TabShop, std::vector<std::string>> TabLists(const SkinCatalog& catalog) {
    // Skins whose tab is NONE do not appear here. The names are copied out of the entries, so the
    // result does not depend on the catalogue staying alive or unchanged.
    std::map<TabShop, std::vector<std::string>> tabs;
    for (TabShop tab : {TabShop::Common, TabShop::Rare, TabShop::Epic})
        for (const SkinEntry* skin : catalog.InTab(tab))
            tabs[tab].push_back(skin->name);
    return tabs;
}

// The rules the scene's skin lists rely on once they are built from the catalogue.
void ExpectUsableByTheScene(const SkinCatalog& catalog, int minimumPerTab) {
    // The shipped catalogue is held to a minimum of 4 skins a tab, the built-in one, with four
    // skins in total, to 1. A failed insert into the set reveals a name seen before.
    std::set<std::string> names;
    for (const SkinEntry& skin : catalog.skins) {
        EXPECT_TRUE(names.insert(skin.name).second) << "\"" << skin.name << "\" is listed twice";
        // Needs its own check, because all_of is true for an empty string and would let a nameless
        // skin through.
        EXPECT_FALSE(skin.name.empty());
        EXPECT_TRUE(
            std::all_of(skin.name.begin(), skin.name.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
            << "\"" << skin.name << "\" is not a lower-case single word";
    }
    // A failed ASSERT in a helper returns from the helper and not from the test that called it, so
    // the caller's later checks still run.
    ASSERT_NE(catalog.Find("stickman"), nullptr);
    EXPECT_EQ(catalog.Find("stickman")->tab, TabShop::Common) << "the default skin sits in the first tab";
    ASSERT_NE(catalog.Find("imposter"), nullptr);
    EXPECT_GE(catalog.skins.size(), 2u) << "the rivals need a skin other than the worn one";

    // Counts how many times the tabs list a name. A robot in both Rare and Epic would reach 2 and
    // fail.
    std::map<std::string, int> tabsOf;
    for (const auto& [tab, list] : TabLists(catalog)) {
        EXPECT_GE(int(list.size()), minimumPerTab) << "tab " << int(tab);
        for (const std::string& name : list)
            ++tabsOf[name];
    }
    for (const auto& [name, count] : tabsOf)
        EXPECT_EQ(count, 1) << "\"" << name << "\" is in more than one tab";

    // Must stop here on an empty list, since calling front on an empty vector is undefined.
    ASSERT_FALSE(catalog.winRewards.empty());
    EXPECT_EQ(catalog.winRewards.front(), "imposter") << "the win screen's first reward target";
    std::set<std::string> rewards;
    for (const std::string& name : catalog.winRewards) {
        EXPECT_NE(catalog.Find(name), nullptr) << "the reward \"" << name << "\" is not a skin";
        EXPECT_TRUE(rewards.insert(name).second) << "the reward \"" << name << "\" is listed twice";
    }
}

// A data folder of its own for one load, with the resource root pointing at it for as long as the
// object lives. The root is process-wide, so two of these must not be alive at once. Being undone
// in the destructor, the change does not outlast a test that ends early.
class TempData {
  public:
    TempData() {
        static int counter = 0;
        // The process id keeps test programs running side by side apart, and the counter does the
        // same for the objects within one of them.
        root = fs::temp_directory_path() /
               ("tilefall-skins-" + std::to_string(::getpid()) + "-" + std::to_string(++counter));
        // An earlier process may have had the same id and left its folder behind; an old catalogue
        // in it would spoil the case without a file.
        fs::remove_all(root);
        fs::create_directories(root / "Skins");
        tf::Resources::SetRoot(root);
    }
    ~TempData() {
        tf::Resources::SetRoot({});
        // With an error code the removal reports a failure instead of throwing, and an exception
        // leaving a destructor would end the program.
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    // The stream is a temporary, so it is flushed and closed at the end of the statement, before
    // Load opens the file. The Skins folder must exist already, as a stream does not create
    // folders.
    void Write(const std::string& text) const { std::ofstream(root / "Skins" / "catalog.json") << text; }
    fs::path root;
};

// A small valid catalogue, as JSON, for the loader's own rules.
nlohmann::json Small() {
    // The entries differ just in name, tab and accessory; their sizes and colours are equal, so a
    // changed value in a test stands out.
    auto skin = [](const char* name, const char* tab, const char* accessory) {
        return nlohmann::json{
            {"name", name},
            {"tab", tab},
            {"accessory", accessory},
            {"build", {{"height", 1.0}, {"girth", 1.0}, {"headSize", 1.0}}},
            {"palette",
             {{"body", "#FF0000"}, {"head", "#808080"}, {"limbs", "#000000"}, {"accent", "#FFFFFF80"}}}};
    };
    // The order matters to the tests that edit this by index: 0 is stickman, 1 imposter, 2 robot.
    // In this JSON library a brace list made up of pairs that start with a string becomes an
    // object, while the two plain strings of winRewards become an array.
    return {{"skins",
             {skin("stickman", "Common", "none"), skin("imposter", "None", "mask"),
              skin("robot", "Rare", "antenna")}},
            {"winRewards", {"imposter", "robot"}}};
}

}  // namespace

TEST(SkinCatalog, TheShippedCatalogueKeepsEveryRuleTheSceneReliesOn) {
    tf::Resources::SetRoot(TILEFALL_SOURCE_DIR "/data");
    tf::LogCapture log;
    const SkinCatalog catalog = SkinCatalog::Load();
    // The catalogue is held by value, so the root can be cleared at once, before the checks.
    tf::Resources::SetRoot({});
    EXPECT_TRUE(log.Lines().empty()) << "the file loads without a warning; first: "
                                     << (log.Lines().empty() ? "" : log.Lines().front());

    ExpectUsableByTheScene(catalog, 4);
    EXPECT_GE(catalog.skins.size(), 14u) << "\"stickman\", \"imposter\" and at least twelve more";

    // Every skin looks like no other: build, palette and accessory together.
    using Look = std::tuple<float, float, float, std::vector<float>, std::string>;
    // Maps a look to the first skin that has it. When emplace finds the key taken it leaves the
    // entry alone and returns it, which gives the message the name of the twin.
    std::map<Look, std::string> looks;
    for (const SkinEntry& skin : catalog.skins) {
        const SkinLook& l = skin.look;
        // A glm vector has no ordering to serve as a map key, so the four colours are laid out as
        // 16 floats, which a vector compares in order.
        std::vector<float> palette;
        for (const glm::vec4& c : {l.body, l.head, l.limbs, l.accent})
            palette.insert(palette.end(), {c.r, c.g, c.b, c.a});
        const auto [it, fresh] =
            looks.emplace(Look{l.height, l.girth, l.headSize, palette, l.accessory}, skin.name);
        EXPECT_TRUE(fresh) << "\"" << skin.name << "\" looks exactly like \"" << it->second << "\"";
        EXPECT_TRUE(SkinLook::IsKnownAccessory(l.accessory)) << skin.name;
    }
}

TEST(SkinCatalog, AMissingOrBrokenFileGivesTheBuiltInCatalogue) {
    struct Case {
        const char* what;
        std::optional<std::string> file;  // nullopt: no file at all
        const char* reason;               // a part of the error line naming what is wrong
    };
    // Both documents stay well-formed and break one rule each: the first loses entry 0, the
    // default skin; the second keeps imposter as a skin but no longer as a reward.
    nlohmann::json noStickman = Small();
    noStickman["skins"].erase(0);
    nlohmann::json noReward = Small();
    noReward["winRewards"] = {"robot"};
    // The cases go from no text, through text that does not parse, to JSON of the wrong shape and
    // then to a broken rule. "[1, 2]" parses, so it has to be turned down for having no skins
    // list.
    const std::vector<Case> cases = {
        {"no file", std::nullopt, "Missing resource \"Skins/catalog.json\""},
        {"not JSON", std::string("{ \"skins\": [ {\"name\": "), "Malformed JSON in resource"},
        {"no skins list", std::string("{\"skins\": 3}"), "the document has no \"skins\" list"},
        {"a list, not a catalogue", std::string("[1, 2]"), "the document has no \"skins\" list"},
        {"no default skin", noStickman.dump(), "the skin \"stickman\" is missing"},
        {"first reward not a reward", noReward.dump(), "\"imposter\" is not among the win rewards"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each case, so a file written for one cannot be read by the next. Where no
        // file is given, the folder stays empty.
        TempData data;
        if (c.file) data.Write(*c.file);
        tf::LogCapture log;
        const SkinCatalog catalog = SkinCatalog::Load();
        EXPECT_TRUE(log.ContainsPart(c.reason));
        EXPECT_TRUE(log.Contains(kFallbackLine));

        std::vector<std::string> names;
        for (const SkinEntry& skin : catalog.skins)
            names.push_back(skin.name);
        // King is not in the small document, so this exact list proves that the built-in catalogue
        // was taken whole rather than the broken file being patched up.
        EXPECT_EQ(names, (std::vector<std::string>{"stickman", "imposter", "robot", "king"}));
        ExpectUsableByTheScene(catalog, 1);
    }
}

TEST(SkinCatalog, BadEntriesAreSkippedAndBadValuesReplacedWithAWarningEach) {
    nlohmann::json doc = Small();
    // The added entries go to the end, so the indices used further down still mean imposter and
    // robot.
    doc["skins"].push_back({{"name", "robot"}, {"tab", "Epic"}});      // twice
    doc["skins"].push_back({{"name", "Big Robot"}, {"tab", "Epic"}});  // not one word
    doc["skins"].push_back({{"tab", "Epic"}});                         // no name
    doc["skins"][2]["build"]["height"] = 3.0;                          // out of range
    doc["skins"][2]["build"]["girth"] = "thick";                       // not a number
    doc["skins"][2]["palette"]["body"] = "blue";                       // not a colour
    doc["skins"][2]["accessory"] = "jetpack";                          // unknown
    doc["skins"][1]["tab"] = "Legendary";                              // unknown tab
    doc["winRewards"].push_back("ghost");                              // unknown skin
    doc["winRewards"].push_back("robot");                              // twice

    tf::LogCapture log;
    const std::optional<SkinCatalog> catalog = SkinCatalog::FromJson(doc);
    ASSERT_TRUE(catalog.has_value());
    // Ten edits were made and ten parts are looked for, one for each edit: a bad value must not
    // hide the others in the same entry.
    for (const char* part :
         {"\"robot\" is listed twice", "\"Big Robot\" is not a lower-case single word",
          "an entry without a name was skipped", "\"robot\" has height",
          "\"robot\" has a girth that is not a number", "\"robot\" has a body colour that is not",
          "\"robot\" has an unknown accessory", "\"imposter\" names an unknown tab",
          "the reward \"ghost\" is not a skin", "the reward \"robot\" is listed twice"})
        EXPECT_TRUE(log.ContainsPart(part)) << part;

    // Six entries went in and the three added ones were dropped. Wrong values, unlike a wrong or
    // missing name, do not cost an entry its place.
    ASSERT_EQ(catalog->skins.size(), 3u);
    const SkinEntry& robot = *catalog->Find("robot");
    EXPECT_EQ(robot.tab, TabShop::Rare) << "the first entry of a name counts";
    // A number out of range goes to the nearest limit. A value that cannot be read as what it
    // should be gets a default: 1 for girth, white for the colour, "none" for the accessory.
    EXPECT_FLOAT_EQ(robot.look.height, SkinLook::kMaxHeight) << "clamped";
    EXPECT_FLOAT_EQ(robot.look.girth, 1.0f);
    EXPECT_EQ(robot.look.body, glm::vec4(1.0f));
    EXPECT_EQ(robot.look.accessory, "none");
    // An unknown tab takes the skin out of the tabs but not out of the catalogue, so imposter can
    // still be a reward.
    EXPECT_EQ(catalog->Find("imposter")->tab, TabShop::NONE);
    EXPECT_EQ(catalog->winRewards, (std::vector<std::string>{"imposter", "robot"}));
}

TEST(SkinCatalog, ColoursAreWrittenInSrgbAndLoadedLinear) {
    const std::optional<SkinCatalog> catalog = SkinCatalog::FromJson(Small());
    ASSERT_TRUE(catalog.has_value());
    const SkinLook& look = catalog->Find("stickman")->look;
    // Compared exactly, because 0 and 1 are the same in sRGB and in linear light. Six digits
    // without an alpha pair give an alpha of 1.
    EXPECT_EQ(look.body, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
    // 0x80 is 128, and 128/255 is 0.502; the sRGB curve, ((0.502 + 0.055) / 1.055) to the power
    // 2.4, gives 0.216.
    EXPECT_NEAR(look.head.r, 0.2159f, 1e-4f) << "mid grey #808080 is about a fifth of full light";
    EXPECT_FLOAT_EQ(look.head.r, look.head.b);
    EXPECT_EQ(look.limbs, glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
    // The last pair of "#FFFFFF80" is also 128 but stays 0.502; put through the colour curve it
    // would have become 0.216.
    EXPECT_NEAR(look.accent.a, 128.0f / 255.0f, 1e-6f) << "alpha stays as written";
    EXPECT_FLOAT_EQ(look.accent.r, 1.0f);
}

// Lookups by name stay right as the list changes under them: the game looks up every skin of a
// catalogue of any size, so Find keeps an index rather than scanning.
TEST(SkinCatalog, FindGivesTheFirstSkinOfANameAsTheListChanges) {
    SkinCatalog catalog = SkinCatalog::BuiltIn();
    // These lookups come before the changes on purpose, so that an index built now would be out of
    // date after them.
    ASSERT_NE(catalog.Find("robot"), nullptr);
    EXPECT_EQ(catalog.Find("robot")->tab, TabShop::Rare);
    EXPECT_EQ(catalog.Find("ghost"), nullptr);

    // The list is changed directly, with no call that tells the catalogue. Growing a vector can
    // move its entries, so a pointer from an earlier Find must not be used after this; the test
    // looks up again each time.
    catalog.skins.push_back(SkinEntry{"ghost", TabShop::Epic, {}});
    catalog.skins.push_back(SkinEntry{"robot", TabShop::Common, {}});
    ASSERT_NE(catalog.Find("ghost"), nullptr) << "a skin added after a lookup is found";
    EXPECT_EQ(catalog.Find("ghost")->tab, TabShop::Epic);
    EXPECT_EQ(catalog.Find("robot")->tab, TabShop::Rare) << "the first of two of a name";

    // The list was stickman, imposter, robot, king, ghost, robot. Without index 2 it is stickman,
    // imposter, king, ghost, robot, which puts ghost at 3 and leaves the Common robot as the first
    // of its name.
    catalog.skins.erase(catalog.skins.begin() + 2);  // the first robot
    ASSERT_NE(catalog.Find("robot"), nullptr);
    EXPECT_EQ(catalog.Find("robot")->tab, TabShop::Common) << "the one left after the first went";
    EXPECT_EQ(catalog.Find("ghost"), &catalog.skins[3]);

    const SkinCatalog copy = catalog;
    // The address is compared, not the name: an index copied along with pointers into the first
    // catalogue would find an equal skin in the wrong list.
    EXPECT_EQ(copy.Find("ghost"), &copy.skins[3]) << "a copy finds its own skins";
    catalog.skins.clear();
    EXPECT_EQ(catalog.Find("ghost"), nullptr);
}
