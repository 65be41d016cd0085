#pragma once
// Compares a picture the window backend wrote with the stored one under a per-channel tolerance.
// GLOBKINS_UPDATE_REFERENCES=1 stores the new picture instead (the test is skipped then).
#include "engine/render/Texture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace engine::sdl::testing
{
inline constexpr int CHANNEL_TOLERANCE = 24;
inline constexpr double SHARE_OFF_ALLOWED = 0.005;

inline void ExpectMatchesReference(const std::string& shot, const std::string& reference, int width,
                                   int height)
{
    const render::Texture actual = render::Texture::LoadPng(shot);
    ASSERT_EQ(actual.Width(), width);
    ASSERT_EQ(actual.Height(), height);
    if (std::getenv("GLOBKINS_UPDATE_REFERENCES"))
    {
        ASSERT_TRUE(actual.SavePng(reference));
        GTEST_SKIP() << "wrote " << reference;
    }
    const render::Texture expected = render::Texture::LoadPng(reference);
    ASSERT_EQ(expected.Width(), actual.Width());
    ASSERT_EQ(expected.Height(), actual.Height());
    const auto& a = actual.Pixels();
    const auto& b = expected.Pixels();
    std::size_t off = 0;
    for (std::size_t i = 0; i < a.size(); i += 4)
        for (std::size_t c = 0; c < 3; ++c)
            if (std::abs(int(a[i + c]) - int(b[i + c])) > CHANNEL_TOLERANCE)
            {
                off++;
                break;
            }
    const double share = double(off) / double(a.size() / 4);
    EXPECT_LE(share, SHARE_OFF_ALLOWED) << off << " pixels differ; the picture is at " << shot;
}

// Share of pixels in the box whose colour is off by more than the tolerance in some channel.
inline double ShareOff(const render::Texture& a, const render::Texture& b, int x0, int y0, int w, int h)
{
    int off = 0;
    const float tolerance = float(CHANNEL_TOLERANCE) / 255.0f;
    for (int y = y0; y < y0 + h; ++y)
        for (int x = x0; x < x0 + w; ++x)
        {
            const Color p = a.GetPixel(x, y), q = b.GetPixel(x, y);
            if (std::abs(p.r - q.r) > tolerance || std::abs(p.g - q.g) > tolerance ||
                std::abs(p.b - q.b) > tolerance)
                ++off;
        }
    return double(off) / double(w * h);
}
} // namespace engine::sdl::testing
