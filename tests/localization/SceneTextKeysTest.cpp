// Every text key the scene files name is a row of the text table: a key that is not shows
// an empty text in the app.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "localization/LocalizationTable.h"

namespace {

// The fields that hold text keys: a text component's and a subtitle clip's "key", a point
// of interest's title and the building stages' titles and texts (lists of keys).
const std::set<std::string> kKeyFields = {"key", "titleTextKey", "buildingTitleKeys",
                                          "buildingTextKeys"};

struct Use {
    std::string scene;
    std::string field;
    std::string key;
};

// Collects the keys of `kKeyFields` and, whatever the field, every string in the table's
// key form ("morvel_..."), so that a key in a field this list does not know is checked too.
void Collect(const nlohmann::json& node, const std::string& scene, const std::string& field,
             bool keyField, std::vector<Use>& uses) {
    if (node.is_object()) {
        for (const auto& [name, value] : node.items())
            Collect(value, scene, name, kKeyFields.count(name) > 0, uses);
    } else if (node.is_array()) {
        for (const auto& item : node) Collect(item, scene, field, keyField, uses);
    } else if (node.is_string()) {
        const std::string& text = node.get_ref<const std::string&>();
        if (keyField || text.starts_with("morvel_")) uses.push_back({scene, field, text});
    }
}

std::filesystem::path SceneFolder() {
    const char* source = std::getenv("VOSPERA_SOURCE_DIR");
    return std::filesystem::path(source != nullptr ? source : ".") / "scenes";
}

TEST(SceneTextKeysTest, EveryKeyASceneNamesIsInTheTextTable) {
    std::set<std::string_view> table;
    for (const LocalizationEntry& entry : LocalizationEntries()) table.insert(entry.key);

    std::vector<Use> uses;
    int scenes = 0;
    for (const auto& file : std::filesystem::directory_iterator(SceneFolder())) {
        if (file.path().extension() != ".json") continue;
        std::ifstream in(file.path());
        const nlohmann::json doc = nlohmann::json::parse(in, nullptr, false);
        ASSERT_FALSE(doc.is_discarded()) << file.path();
        Collect(doc, file.path().filename().string(), "", false, uses);
        ++scenes;
    }
    ASSERT_GT(scenes, 10) << SceneFolder();

    std::map<std::string, int> perField;
    for (const Use& use : uses) {
        ++perField[use.field];
        EXPECT_TRUE(table.count(use.key) > 0) << use.scene << ": " << use.field << " names \""
                                              << use.key << "\", which is not in the text table";
    }
    // The scan reaches each kind of key field (a renamed field would otherwise go unchecked).
    for (const std::string& field : kKeyFields) EXPECT_GT(perField[field], 0) << field;
}

}  // namespace
