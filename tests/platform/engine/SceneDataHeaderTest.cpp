// Components include SceneData.h for their field declarations; it must not bring the JSON
// library with it (that stays in the loader). This file fails to build if it does.
#include "platform/engine/SceneData.h"

#if defined(NLOHMANN_JSON_VERSION_MAJOR) || defined(INCLUDE_NLOHMANN_JSON_FWD_HPP_)
#error "platform/engine/SceneData.h brings the JSON library; keep it in SceneLoader.h"
#endif

#include <gtest/gtest.h>

namespace {

struct Pair {
    int a = 0;
    float b = 0;
    static void DeclareFields(Engine::FieldSet<Pair>& f) { f("a", &Pair::a)("b", &Pair::b); }
};

// A value that is not there reads as missing, and reading fields through the light header
// alone compiles: the declarations are complete without the loader.
TEST(SceneDataHeaderTest, DeclarationsBuildWithoutTheLoader) {
    const auto& fields = Engine::StructFields<Pair>();
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields[0].name, "a");
    EXPECT_EQ(fields[1].name, "b");
    Engine::FieldValue missing;
    EXPECT_FALSE(missing.exists());
    EXPECT_FALSE(missing.isNull());
    EXPECT_FALSE(missing.Member("a").exists());
    EXPECT_EQ(missing.size(), 0u);
}

}  // namespace
