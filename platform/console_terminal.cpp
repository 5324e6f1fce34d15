// Placeholder terminal backend, replaced by the ncursesw backend.
#include "platform/console_backend.h"
#include <cstdlib>
ConsoleBackend* terminal_backend() { std::abort(); }
