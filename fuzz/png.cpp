// PNG textures: Texture::DecodePng and Image::Decode over the same bytes. Contract: a refusal is
// the documented error (an AssetError for a texture, a std::runtime_error naming the image for an
// Image); both decode the same pixels; an accepted texture encodes to a PNG that decodes to the
// same size and pixels.
#include "engine/Assets.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::vector<unsigned char> bytes(data, data + size);
    engine::render::Texture texture;
    bool decoded = true;
    try
    {
        texture = engine::render::Texture::DecodePng(bytes, "Fuzz/Texture");
    }
    catch (const engine::AssetError& e)
    {
        FUZZ_REQUIRE(std::string(e.what()).find("Fuzz/Texture") != std::string::npos,
                     "the error does not name the texture");
        decoded = false;
    }
    engine::render::Image image;
    try
    {
        image = engine::render::Image::Decode(bytes, "Fuzz/Image");
        FUZZ_REQUIRE(decoded, "an image decodes that a texture refuses");
    }
    catch (const std::runtime_error& e)
    {
        FUZZ_REQUIRE(!decoded, "a texture decodes that an image refuses");
        FUZZ_REQUIRE(std::string(e.what()).find("Fuzz/Image") != std::string::npos,
                     "the error does not name the image");
        return 0;
    }
    FUZZ_REQUIRE(texture.Width() > 0 && texture.Height() > 0, "an accepted image without pixels");
    FUZZ_REQUIRE(image.Width() == texture.Width() && image.Height() == texture.Height() &&
                     image.Pixels() == texture.Pixels(),
                 "an image and a texture decode differently");
    FUZZ_REQUIRE(texture.Pixels().size() == std::size_t(texture.Width()) * std::size_t(texture.Height()) * 4,
                 "the pixels do not fill the image");

    // Encoding is slow next to decoding; big images (a small input can claim many pixels) only decode.
    if (texture.Pixels().size() > (std::size_t(1) << 20)) return 0;
    const auto png = texture.EncodePng();
    engine::render::Texture again;
    try
    {
        again = engine::render::Texture::DecodePng(png, "Fuzz/Again");
    }
    catch (const engine::AssetError& e)
    {
        fuzz::Fail(__FILE__, __LINE__, std::string("an encoded texture does not decode: ") + e.what());
    }
    FUZZ_REQUIRE(again.Width() == texture.Width() && again.Height() == texture.Height() &&
                     again.Pixels() == texture.Pixels(),
                 "the pixels changed through an encode and a decode");
    return 0;
}
