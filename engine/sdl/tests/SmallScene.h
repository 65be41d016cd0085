#pragma once
// A small window scene for pixel tests of the window backend: a camera at (0, 0, -6) looking along +z
// with a 50 degree field of view over a plain background, draws counted by material.
#include "engine/render/Camera.h"
#include "engine/render/Texture.h"
#include "engine/sdl/GlRenderer.h"
#include "engine/sdl/SdlWindow.h"
#include "engine/testing/TestEngine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace engine::sdl::testing
{
constexpr int WIDTH = 120;
constexpr int HEIGHT = 120;
const Color BACKGROUND(0.1f, 0.15f, 0.25f);

struct SmallScene : ::testing::Test
{
    void SetUp() override
    {
        try
        {
            Window = std::make_unique<sdl::SdlWindow>(*E, "Small scene test", WIDTH, HEIGHT);
        }
        catch (const sdl::WindowError& e)
        {
            GTEST_SKIP() << "no window: " << e.what();
        }
        Gl = std::make_unique<sdl::GlRenderer>(*E);
        Gl->CountDraws = true;
        CameraObject = E->CreateObject("Camera");
        CameraObject->Transform().SetPosition({0, 0, -6});
        auto* camera = CameraObject->AddComponent<render::Camera>();
        camera->BackgroundColor = BACKGROUND;
        camera->FieldOfView = 50;
    }
    void TearDown() override
    {
        E->Shutdown();
        Gl.reset();
        Window.reset();
    }

    render::Texture Shot()
    {
        const std::string shot = (E.Data.Path() / "shot.png").string();
        EXPECT_TRUE(Gl->SaveScreenshot(shot));
        return render::Texture::LoadPng(shot);
    }
    // Red, green and blue of a pixel, y from the top.
    glm::ivec3 PixelAt(int x, int y)
    {
        const Color c = Shot().GetPixel(x, y);
        return glm::ivec3(glm::round(glm::vec3(c.r, c.g, c.b) * 255.0f));
    }
    bool IsBackground(int x, int y)
    {
        const glm::ivec3 p = PixelAt(x, y),
                         b = glm::round(glm::vec3(BACKGROUND.r, BACKGROUND.g, BACKGROUND.b) * 255.0f);
        return glm::all(glm::lessThanEqual(glm::abs(p - b), glm::ivec3(2)));
    }
    std::size_t DrawsOf(const std::string& material) const
    {
        auto it = Gl->DrawCounts().find(material);
        return it == Gl->DrawCounts().end() ? 0 : it->second.DrawCalls;
    }

    engine::testing::TestEngine E;
    std::unique_ptr<sdl::SdlWindow> Window;
    std::unique_ptr<sdl::GlRenderer> Gl;
    GameObject* CameraObject = nullptr;
};
} // namespace engine::sdl::testing
