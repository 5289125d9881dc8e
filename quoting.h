// How back-ir quotes a value in a message, and its simulator too: one rule,
// so that nothing the operator typed or the environment holds reaches a
// terminal raw. Part of the utility's source; the simulator shares it.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace quoting {

// Whether the environment names a UTF-8 locale: the first of LC_ALL,
// LC_CTYPE and LANG that is set and not empty, with the codeset UTF-8 (in
// any case, with or without the hyphen).
inline bool utf8Locale()
{
	const char *locale = nullptr;
	for (const char *name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
		// Nothing in the program changes the environment.
		locale = std::getenv(name); // NOLINT(concurrency-mt-unsafe)
		if (locale != nullptr && *locale != '\0')
			break;
	}
	if (locale == nullptr)
		return false;
	// The codeset follows the first '.' (a loop of its own, as below: a call
	// would be one more function for the loader to bind at every start).
	const char *codeset = locale;
	while (*codeset != '.') {
		if (*codeset == '\0')
			return false;
		++codeset;
	}
	constexpr const char *utf8 = "utf8";
	std::size_t matched = 0;
	for (const char *c = codeset + 1; *c != '\0' && *c != '@'; ++c) {
		if (*c == '-')
			continue;
		const char lower = static_cast<char>(*c >= 'A' && *c <= 'Z' ? *c - 'A' + 'a' : *c);
		if (matched == 4 || lower != utf8[matched])
			return false;
		++matched;
	}
	return matched == 4;
}

// Characters that a terminal does not show as themselves: C1 controls, the
// soft hyphen, bidirectional controls, zero-width and other format
// characters, the line and paragraph separators, the byte-order mark and
// the interlinear annotation marks.
constexpr bool hidden(unsigned long c)
{
	return (c >= 0x80 && c <= 0x9f) || c == 0xad || c == 0x61c || (c >= 0x200b && c <= 0x200f) ||
	       (c >= 0x2028 && c <= 0x202e) || (c >= 0x2060 && c <= 0x206f) || c == 0xfeff ||
	       (c >= 0xfff9 && c <= 0xfffb);
}

// The length of the UTF-8 character at text that can be shown as it is: a
// well-formed sequence of two to four bytes (no overlong form, no surrogate,
// nothing above U+10FFFF) of a character that is not hidden; 0 otherwise.
inline std::size_t shownCharacter(const unsigned char *text, std::size_t left)
{
	const unsigned c = text[0];
	std::size_t size = 0;
	unsigned long code = 0;
	unsigned long least = 0; // the first character that needs this many bytes
	if (c >= 0xc2 && c <= 0xdf) {
		size = 2;
		code = c & 0x1fU;
		least = 0x80;
	} else if (c >= 0xe0 && c <= 0xef) {
		size = 3;
		code = c & 0x0fU;
		least = 0x800;
	} else if (c >= 0xf0 && c <= 0xf4) {
		size = 4;
		code = c & 0x07U;
		least = 0x10000;
	}
	if (size == 0 || size > left)
		return 0;
	for (std::size_t i = 1; i < size; ++i) {
		if ((text[i] & 0xc0U) != 0x80)
			return 0;
		code = (code << 6U) | (text[i] & 0x3fU);
	}
	if (code < least || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff) || hidden(code))
		return 0;
	return size;
}

// The room that a value quoted with a limit of limit bytes needs: four
// bytes for each of them (\xHH), the quotes, the mark and the length of a
// cut value ("...' (" and " bytes)" around at most 20 digits) and the end.
constexpr std::size_t room(std::size_t limit)
{
	return (limit * 4) + 40;
}

// Writes "...' (LENGTH bytes)" at out + n, the end of a value cut short;
// returns the new end. The digits are made here: a formatting call would be
// one more function for the loader to bind at every start.
inline std::size_t markCut(char *out, std::size_t n, std::size_t length)
{
	for (const char c : std::string_view("...' ("))
		out[n++] = c;
	std::size_t digits = 1;
	for (std::size_t rest = length / 10; rest != 0; rest /= 10)
		++digits;
	for (std::size_t rest = length, at = n + digits; at > n; rest /= 10)
		out[--at] = static_cast<char>('0' + (rest % 10));
	n += digits;
	for (const char c : std::string_view(" bytes)"))
		out[n++] = c;
	return n;
}

// Writes the value in single quotes into out, which holds room(limit)
// bytes. The value is length bytes long, of which value holds the first
// kept: all of them, or at least limit + 3, so that a character that starts
// before the limit is seen whole. A quote is shown as \', and a backslash as \\ except on Windows,
// where it is the path separator and shown as it is; printable ASCII as it
// is; where text is true (the output shows UTF-8 as text), a UTF-8
// character that a terminal shows as itself as it is; any other byte as
// \xHH. A value of more than limit bytes is cut before a character, marked,
// and its length given.
inline void quote(const char *value, std::size_t kept, std::size_t length, std::size_t limit, bool text,
                  char *out)
{
	constexpr bool backslashIsText =
#ifdef _WIN32
	        true;
#else
	        false;
#endif
	const auto *bytes = reinterpret_cast<const unsigned char *>(value); // NOLINT(*-reinterpret-cast)
	std::size_t n = 0;
	out[n++] = '\'';
	std::size_t i = 0;
	while (i < length && i < limit) {
		const std::size_t size = text ? shownCharacter(bytes + i, kept - i) : 0;
		if (size > 0) {
			if (i + size > limit)
				break;
			std::memcpy(out + n, bytes + i, size);
			n += size;
			i += size;
			continue;
		}
		const unsigned c = bytes[i++];
		if (c == '\'' || (c == '\\' && !backslashIsText)) {
			out[n++] = '\\';
			out[n++] = static_cast<char>(c);
		} else if (c >= 0x20 && c < 0x7f) {
			out[n++] = static_cast<char>(c);
		} else {
			constexpr const char *hex = "0123456789abcdef";
			out[n++] = '\\';
			out[n++] = 'x';
			out[n++] = hex[c >> 4U];
			out[n++] = hex[c & 0xfU];
		}
	}
	if (i < length)
		n = markCut(out, n, length);
	else
		out[n++] = '\'';
	out[n] = '\0';
}

} // namespace quoting
