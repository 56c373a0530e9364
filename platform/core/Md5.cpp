#include "platform/core/Md5.h"

#include "platform/core/Gbk.h"

#include <array>
#include <cstdint>
#include <vector>

namespace orvo::core {

namespace {

inline std::uint32_t rotl(std::uint32_t x, int s) {
    return (x << s) | (x >> (32 - s));
}

constexpr std::array<std::uint32_t, 64> kT = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

constexpr std::array<int, 16> kShift = {7, 12, 17, 22, 5, 9, 14, 20, 4, 11, 16, 23, 6, 10, 15, 21};

// The padded message as 32-bit words. Each character is one unit: its
// code-page-936 code read as a signed 16-bit number and widened to 32 bits
// (so a two-byte code brings all of bits 16..31 set), shifted to the
// character's byte position and OR-ed into its word, never replacing what
// earlier units put there. The length counts one byte per character.
std::vector<std::uint32_t> toWordArray(const QString& text) {
    const std::uint64_t n = std::uint64_t(text.size());
    const std::size_t words = std::size_t(16 * ((n + 8) / 64 + 1));
    std::vector<std::uint32_t> w(words, 0);
    for (std::uint64_t i = 0; i < n; ++i) {
        const int code = Gbk::charCode(text.at(qsizetype(i)));
        // One-byte codes are 0..255; a two-byte code is negative as a 16-bit number.
        const std::uint32_t unit = code <= 0xFF ? std::uint32_t(code) : (0xFFFF0000u | std::uint32_t(code));
        w[std::size_t(i / 4)] |= unit << (8 * (i % 4));
    }
    w[std::size_t(n / 4)] |= std::uint32_t(0x80) << (8 * (n % 4));
    w[words - 2] = std::uint32_t((n * 8) & 0xFFFFFFFFu);
    w[words - 1] = std::uint32_t(n >> 29);
    return w;
}

QString wordToHex(std::uint32_t v) {
    QString out;
    for (int i = 0; i < 4; ++i)
        out += QStringLiteral("%1").arg((v >> (8 * i)) & 0xFF, 2, 16, QLatin1Char('0'));
    return out;
}

}  // namespace

QString getMD5(const QString& text) {
    const std::vector<std::uint32_t> x = toWordArray(text);
    std::uint32_t a = 0x67452301, b = 0xefcdab89, c = 0x98badcfe, d = 0x10325476;
    for (std::size_t block = 0; block < x.size(); block += 16) {
        const std::uint32_t aa = a, bb = b, cc = c, dd = d;
        for (int i = 0; i < 64; ++i) {
            std::uint32_t f;
            int k;
            switch (i / 16) {
                case 0:
                    f = (b & c) | (~b & d);
                    k = i;
                    break;
                case 1:
                    f = (b & d) | (c & ~d);
                    k = (1 + 5 * i) % 16;
                    break;
                case 2:
                    f = b ^ c ^ d;
                    k = (5 + 3 * i) % 16;
                    break;
                default:
                    f = c ^ (b | ~d);
                    k = (7 * i) % 16;
                    break;
            }
            const std::uint32_t next = b + rotl(a + f + x[block + std::size_t(k)] + kT[std::size_t(i)],
                                                kShift[std::size_t((i / 16) * 4 + i % 4)]);
            a = d;
            d = c;
            c = b;
            b = next;
        }
        a += aa;
        b += bb;
        c += cc;
        d += dd;
    }
    return wordToHex(a) + wordToHex(b) + wordToHex(c) + wordToHex(d);
}

}  // namespace orvo::core
