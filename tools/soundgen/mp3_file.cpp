// MP3 output: the signal goes to a temporary WAV file that `lame` encodes.
#include "tools/soundgen/mp3_file.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

// POSIX leaves this declaration to the program; runLame passes it on so that lame inherits the
// environment.
extern char** environ;

namespace trellimar::soundgen {
namespace {

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "gen_sounds: %s\n", what.c_str());
    std::exit(1);
}

// Writing the low byte first gives the little-endian order WAV requires on any host: 44100
// (0xAC44) becomes 44 AC 00 00.
void put32(std::ofstream& out, std::uint32_t v) {
    const char b[4] = {char(v), char(v >> 8), char(v >> 16), char(v >> 24)};
    out.write(b, 4);
}

void put16(std::ofstream& out, std::uint16_t v) {
    const char b[2] = {char(v), char(v >> 8)};
    out.write(b, 2);
}

void writeWav(const std::vector<std::int16_t>& pcm, const std::string& path) {
    std::ofstream out(path, std::ios::binary);
    const auto dataBytes = static_cast<std::uint32_t>(pcm.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own 8-byte header: 4 bytes for WAVE, 24 for the format chunk
    // and 8 for the data header make 36, plus the samples.
    put32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    put32(out, 16);  // format chunk size
    put16(out, 1);   // PCM
    put16(out, 1);   // mono
    put32(out, kSampleRate);
    put32(out, kSampleRate * 2);  // bytes per second
    put16(out, 2);                // bytes per frame
    put16(out, 16);               // bits per sample
    out.write("data", 4);
    put32(out, dataBytes);
    for (std::int16_t s : pcm) put16(out, static_cast<std::uint16_t>(s));
    // Stream errors stick, so this one test also catches a failed open.
    if (!out) fail("cannot write " + path);
}

void runLame(const std::string& wav, const std::string& mp3) {
    std::vector<std::string> args = {"lame", "--quiet",        "-q", "2", "-b", "128", "--cbr", "-m",
                                     "m",    "--noreplaygain", wav,  mp3};
    // These pointers reach into the strings of args, so args must stay unchanged until the spawn;
    // the null ends the list.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, "lame", nullptr, nullptr, argv.data(), environ) != 0)
        fail("cannot run lame (install the Debian package lame)");
    int status = 0;
    // Waiting here keeps the WAV in place until lame is done, since writeMp3 deletes it right
    // after.
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) fail("lame failed on " + mp3);
}

}  // namespace

void writeMp3(const Signal& signal, const std::string& path) {
    // mkdtemp replaces the Xs in place, so this must be a writable array, and dir points into it.
    char pattern[] = "/tmp/trellimar-sound-XXXXXX";
    const char* dir = mkdtemp(pattern);
    if (dir == nullptr) fail("cannot create a temporary directory");
    const std::string wav = std::string(dir) + "/sound.wav";
    writeWav(signal.toPcm16(), wav);
    runLame(wav, path);
    std::filesystem::remove_all(dir);
}

}  // namespace trellimar::soundgen
