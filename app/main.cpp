// Placeholder entry, replaced by the program's start-up and main loop.
int main() { return 0; }
