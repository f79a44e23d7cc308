// Feeds a fuzzer the files of its corpus, so that every input that once found a fault stays a test.
#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

int main(int count, char** arguments) {
  using Fuzzer = int(const uint8_t*, size_t);
  auto* fuzzer = count == 3 ? reinterpret_cast<Fuzzer*>(dlsym(RTLD_DEFAULT, arguments[1])) : nullptr;
  if (!fuzzer || !std::filesystem::is_directory(arguments[2])) {
    fputs("usage: replay_corpus NAME_fuzzer CORPUS_FOLDER (every fuzzer needs a corpus)\n", stderr);
    return 1;
  }

  for (const auto& entry : std::filesystem::directory_iterator(arguments[2])) {
    fprintf(stderr, "%s\n", entry.path().c_str());
    // Of the exact size, so that the sanitizer sees a read of one byte too many.
    std::vector<uint8_t> input(entry.file_size());
    std::ifstream(entry.path(), std::ios::binary)
        .read(reinterpret_cast<char*>(input.data()), std::ssize(input));
    fuzzer(input.data(), input.size());
  }
  return 0;
}
