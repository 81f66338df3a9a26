// Replays a fuzz target without libFuzzer: every file of the seed folders given on the
// command line, then a fixed number of deterministic mutations of them (bit flips,
// truncations, insertions, random bytes). Enough to keep the targets honest in every build.
#include <cstdint>
#include <cstdio>
#include <dirent.h>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <vector>

// main gathers the seeds through Collect, gives each one unchanged to the target, then feeds it
// edited copies picked and altered with Rand. The generator starts from a constant, so a run
// repeats exactly when the seeds come in the same order, which follows the arguments and readdir.
// The target's return value is ignored: a failure shows only as the process dying.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {
void Collect(const std::string& path, std::vector<std::vector<uint8_t>>& out)
{
    struct stat st {};
    // A path that cannot be examined adds no seed and raises no error.
    if (stat(path.c_str(), &st) != 0)
        return;
    if (S_ISDIR(st.st_mode)) {
        if (DIR* d = opendir(path.c_str())) {
            while (dirent* e = readdir(d)) {
                const std::string n = e->d_name;
                // Following these two entries would recurse into the same folders again and again.
                if (n != "." && n != "..")
                    Collect(path + "/" + n, out);
            }
            closedir(d);
        }
        return;
    }
    std::ifstream f(path, std::ios::binary);
    out.emplace_back(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Must not be zero: xorshift would then return zero forever.
uint32_t g_state = 0x12345678u;
uint32_t Rand()
{
    g_state ^= g_state << 13;
    g_state ^= g_state >> 17;
    g_state ^= g_state << 5;
    return g_state;
}
} // namespace

int main(int argc, char** argv)
{
    std::vector<std::vector<uint8_t>> seeds;
    for (int i = 1; i < argc; ++i)
        Collect(argv[i], seeds);
    // The empty input is tested too, and it keeps the modulo by seeds.size() valid when no files
    // were found.
    seeds.push_back({});
    for (const auto& s : seeds)
        LLVMFuzzerTestOneInput(s.data(), s.size());
    const int rounds = 20000;
    for (int r = 0; r < rounds; ++r) {
        std::vector<uint8_t> in = seeds[Rand() % seeds.size()];
        const int edits = 1 + int(Rand() % 8);
        for (int k = 0; k < edits; ++k) {
            switch (Rand() % 5) {
            case 0:
                if (!in.empty())
                    in[Rand() % in.size()] ^= uint8_t(1u << (Rand() % 8));
                break;
            case 1:
                // Always shortens: 10 bytes become 0 to 9.
                if (!in.empty())
                    in.resize(Rand() % in.size());
                break;
            case 2:
                in.insert(in.begin() + (in.empty() ? 0 : Rand() % in.size()), uint8_t(Rand()));
                break;
            case 3:
                if (!in.empty())
                    in[Rand() % in.size()] = uint8_t(Rand());
                break;
            default:
                for (int n = int(Rand() % 64); n > 0; --n)
                    in.push_back(uint8_t(Rand()));
                break;
            }
        }
        LLVMFuzzerTestOneInput(in.data(), in.size());
    }
    std::printf("fuzz replay: %zu seeds, %d mutations, no crash\n", seeds.size(), rounds);
    return 0;
}
