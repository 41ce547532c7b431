// Version of the program, kept in the system library so that it is never empty.
extern "C" const char* KvSystemVersion() { return "2.0"; }
