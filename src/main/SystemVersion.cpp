// Version of the program (the project's version), kept apart so that it is never empty.
#ifndef KV_VERSION_TEXT
#define KV_VERSION_TEXT "2.0"
#endif
extern "C" const char* KvSystemVersion() { return KV_VERSION_TEXT; }
