// A stand-in program for the process tests: writes each of its arguments,
// NUL-terminated, to the file named by TK_RECORDER_OUT, writes TK_RECORDER_SAY
// to stderr, its current folder to TK_RECORDER_CWD, sleeps TK_RECORDER_SLEEP seconds
// and exits with TK_RECORDER_EXIT.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
    if (const char* out = std::getenv("TK_RECORDER_OUT")) {
        if (FILE* f = std::fopen(out, "wb")) {
            for (int i = 1; i < argc; ++i) std::fwrite(argv[i], 1, std::strlen(argv[i]) + 1, f);
            std::fclose(f);
        }
    }
    if (const char* cwdFile = std::getenv("TK_RECORDER_CWD")) {
        char cwd[4096];
        if (FILE* f = std::fopen(cwdFile, "wb"); f && getcwd(cwd, sizeof cwd)) {
            std::fputs(cwd, f);
            std::fclose(f);
        }
    }
    if (const char* say = std::getenv("TK_RECORDER_SAY")) std::fputs(say, stderr);
    if (const char* seconds = std::getenv("TK_RECORDER_SLEEP")) sleep(static_cast<unsigned>(std::atoi(seconds)));
    const char* code = std::getenv("TK_RECORDER_EXIT");
    return code ? std::atoi(code) : 0;
}
