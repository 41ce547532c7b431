#include <cstdio>

extern "C" const char* KvSystemVersion();

int main(int argc, char** argv) {
    std::printf("KELVOR2 %s\n", KvSystemVersion());
    return 0;
}
