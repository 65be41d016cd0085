/*
 * Turns text into Base64 of its bytes XORed with a repeating key, and back again. Encrypt applies
 * the XOR and then ToBase64; Decrypt runs FromBase64 and then the XOR. XOR undoes itself, so both
 * directions share Encode. No state is kept between calls, so the two sides must be given the same
 * key.
 */
#include "services/records/XOREncryption.h"

#include <stdexcept>

namespace Brimlet
{
namespace
{
constexpr char ALPHABET[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Gives 0 to 63 for a Base64 character and -1 for any other, '=' among them, which is how
// FromBase64 rejects misplaced padding.
int Sextet(char c)
{
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}
} // namespace

std::vector<unsigned char>& XOREncryption::Encode(std::vector<unsigned char>& data, std::string_view key)
{
    // An empty key leaves the bytes as they are; without this return the modulo below would divide
    // by zero.
    if (key.empty()) return data;
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] ^= static_cast<unsigned char>(key[i % key.size()]);
    return data;
}

std::string XOREncryption::Encrypt(std::string_view text, std::string_view key)
{
    std::vector<unsigned char> data(text.begin(), text.end());
    return ToBase64(Encode(data, key));
}

std::string XOREncryption::Decrypt(std::string_view text, std::string_view key)
{
    std::vector<unsigned char> data = FromBase64(text);
    Encode(data, key);
    return std::string(data.begin(), data.end());
}

std::string XOREncryption::ToBase64(const std::vector<unsigned char>& data)
{
    std::string out;
    out.reserve((data.size() + 2) / 3 * 4);
    for (std::size_t i = 0; i < data.size(); i += 3)
    {
        // Packs three bytes into 24 bits, absent ones as zero. The single byte 0x4D gives
        // 0x4D0000, whose first two sextets, 19 and 16, print as "TQ", followed by "==".
        const unsigned n = unsigned(data[i]) << 16 | (i + 1 < data.size() ? unsigned(data[i + 1]) << 8 : 0) |
                           (i + 2 < data.size() ? unsigned(data[i + 2]) : 0);
        out += ALPHABET[n >> 18 & 63];
        out += ALPHABET[n >> 12 & 63];
        out += i + 1 < data.size() ? ALPHABET[n >> 6 & 63] : '=';
        out += i + 2 < data.size() ? ALPHABET[n & 63] : '=';
    }
    return out;
}

std::vector<unsigned char> XOREncryption::FromBase64(std::string_view text)
{
    if (text.size() % 4 != 0) throw std::invalid_argument("the text is not Base64 (its length)");
    std::vector<unsigned char> out;
    out.reserve(text.size() / 4 * 3);
    for (std::size_t i = 0; i < text.size(); i += 4)
    {
        const bool last = i + 4 == text.size();
        // Only the last group may be padded. A '=' in third place counts only when the fourth is
        // '=' too; otherwise it goes to Sextet and throws.
        const int pad = last ? (text[i + 3] == '=') + (text[i + 2] == '=' && text[i + 3] == '=') : 0;
        unsigned n = 0;
        for (int k = 0; k < 4; ++k)
        {
            const int v = k >= 4 - pad ? 0 : Sextet(text[i + k]);
            if (v < 0) throw std::invalid_argument("the text is not Base64");
            n = n << 6 | unsigned(v);
        }
        out.push_back(static_cast<unsigned char>(n >> 16));
        if (pad < 2) out.push_back(static_cast<unsigned char>(n >> 8 & 255));
        if (pad < 1) out.push_back(static_cast<unsigned char>(n & 255));
    }
    return out;
}
} // namespace Brimlet
