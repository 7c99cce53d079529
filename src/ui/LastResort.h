#pragma once
// The report of an error that escaped where no event handler runs (while a window is created at
// start-up, for instance): the text of the "Application Error" box.

#include <exception>
#include <string>

// "Exception CLASS in module MODULE at ADDRESS.\nMESSAGE.\n": MODULE is the file name, without its
// directory, of the executable or library holding the code that raised the error, ADDRESS its
// offset from that module's load address in eight hexadecimal digits; the "." after MESSAGE is
// added unless it is empty or already ends in one.
std::string LastResortText(const std::exception& error);
