// Every glyph the game draws comes from the fonts under its assets, never from the system's.
#include "engine/Assets.h"
#include "engine/Log.h"
#include "engine/render/Font.h"
#include "engine/testing/TestEngine.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
constexpr char32_t CAPITAL_STAR = U'\u2605';

// An asset folder holding only the named font files copied from the committed ones.
std::filesystem::path FontsOnly(const engine::testing::TempDir& dir, std::initializer_list<const char*> names)
{
    std::filesystem::create_directories(dir.Path() / "Fonts");
    for (const char* name : names)
        std::filesystem::copy_file(std::filesystem::path(GLOBKINS_ASSETS_DIR) / "Fonts" / name,
                                   dir.Path() / "Fonts" / name);
    return dir.Path();
}
} // namespace

TEST(AssetFonts, TheDefaultFaceAndItsFallbackComeFromTheAssets)
{
    engine::Assets game(GLOBKINS_ASSETS_DIR);
    auto font = engine::ui::Text::DefaultFont(game);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->FaceCount(), 2u);
    EXPECT_TRUE(font->HasGlyph(CAPITAL_STAR)) << "the capital star is drawn by the game's fallback face";
    // A face named by the scene gets the same fallback.
    EXPECT_TRUE(engine::ui::Text::LoadFont(game, "Fonts/Comfortaa-Bold")->HasGlyph(CAPITAL_STAR));

    // Without the fallback in the assets the star is missing: nothing comes from the system.
    engine::testing::TempDir bare;
    engine::Assets comfortaaOnly(FontsOnly(bare, {"Comfortaa-Regular.ttf"}));
    auto alone = engine::ui::Text::DefaultFont(comfortaaOnly);
    ASSERT_NE(alone, nullptr);
    EXPECT_EQ(alone->FaceCount(), 1u);
    EXPECT_FALSE(alone->HasGlyph(CAPITAL_STAR));
}

TEST(AssetFonts, AFontTheAssetsLackIsAnErrorNamingIt)
{
    engine::testing::TempDir empty;
    engine::Assets none(empty.Path());
    engine::LogCapture log;
    EXPECT_EQ(engine::ui::Text::DefaultFont(none), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Fonts/Comfortaa-Regular"));
    // Installed on the system but not among the assets.
    engine::Assets game(GLOBKINS_ASSETS_DIR);
    EXPECT_THROW(engine::render::LoadAssetFont(game, "Fonts/Comfortaa-Light"), engine::AssetError);
}
