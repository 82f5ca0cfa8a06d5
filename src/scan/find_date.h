// The scan's search for today's date in the log's buffer: the one loop that
// every byte of the log passes through.
#pragma once

// The first `needle` ("MM/DD/YY", `length` bytes) in [from, to), or null.
const char* FindDate(const char* from, const char* to, const char* needle, int length);
