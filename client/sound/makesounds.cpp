// orvo-keysounds: writes the key-click sounds of the client's "sound" folder, one short WAV file
// per key the document grids play: the digits, the letters and "dot.wav" for the full stop.
// The build runs it; nothing of it ships but its output.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 11025;
constexpr double kPi = 3.14159265358979323846;

void put16(std::vector<unsigned char>& out, unsigned v) {
    out.push_back(v & 0xFF);
    out.push_back((v >> 8) & 0xFF);
}

void put32(std::vector<unsigned char>& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// A click of about 40 ms: a decaying tone whose pitch tells the keys apart a little.
bool writeClick(const std::string& path, double frequency) {
    const int samples = kRate * 40 / 1000;
    std::vector<unsigned char> data;
    data.reserve(samples);
    for (int i = 0; i < samples; ++i) {
        const double t = double(i) / kRate;
        const double envelope = std::exp(-t * 90.0);
        const double v = std::sin(2.0 * kPi * frequency * t) * envelope;
        data.push_back(static_cast<unsigned char>(128 + std::lround(v * 100.0)));
    }
    std::vector<unsigned char> out;
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    put32(out, 36 + std::uint32_t(data.size()));
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(out, 16);
    put16(out, 1);      // PCM
    put16(out, 1);      // mono
    put32(out, kRate);  // sample rate
    put32(out, kRate);  // byte rate (8 bits, mono)
    put16(out, 1);      // block align
    put16(out, 8);      // bits per sample
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put32(out, std::uint32_t(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    return std::fclose(f) == 0 && ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: orvo-keysounds <sound folder>\n");
        return 2;
    }
    const std::string dir = argv[1];
    std::string keys;
    for (char c = '0'; c <= '9'; ++c)
        keys += c;
    for (char c = 'a'; c <= 'z'; ++c)
        keys += c;
    for (char c = 'A'; c <= 'Z'; ++c)
        keys += c;
    int index = 0;
    for (char c : keys) {
        if (!writeClick(dir + "/" + std::string(1, c) + ".wav", 900.0 + 12.0 * index++))
            return 1;
    }
    return writeClick(dir + "/dot.wav", 700.0) ? 0 : 1;
}
