// Without libFuzzer: runs the entry point on each file named, and says how long each took.
#include <chrono>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const char* data, std::size_t size);

// Only a fuzzer calls the custom mutator, and with it this.
extern "C" std::size_t LLVMFuzzerMutate(char*, std::size_t size, std::size_t) { return size; }

int main(int argc, char** argv) {
  if (argc < 2) return std::cerr << "usage: " << argv[0] << " FILE...\n", 2;
  for (int i = 1; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    if (!in) return std::cerr << argv[i] << ": cannot be read\n", 1;
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    const auto start = std::chrono::steady_clock::now();
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::cout << took.count() << " s " << argv[i] << '\n';
  }
}
