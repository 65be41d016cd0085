#pragma once
// The publisher's record scrambler. It only keeps the stored records in the form the publisher's
// tools read (text XORed with a short word, then Base64); it hides nothing and protects nothing.
#include <string>
#include <string_view>
#include <vector>

namespace Brimlet
{
class XOREncryption
{
public:
    // The word all three stored records are scrambled with.
    static constexpr std::string_view KEY = "tavr";

    // In place: byte i is XORed with byte (i modulo the key length) of the key.
    static std::vector<unsigned char>& Encode(std::vector<unsigned char>& data, std::string_view key);
    // UTF-8 of the text, encoded, as standard Base64.
    static std::string Encrypt(std::string_view text, std::string_view key);
    // Base64-decoded and encoded again. Throws std::invalid_argument for text that is not Base64.
    static std::string Decrypt(std::string_view text, std::string_view key);

    static std::string ToBase64(const std::vector<unsigned char>& data);
    static std::vector<unsigned char> FromBase64(std::string_view text);
};
} // namespace Brimlet
