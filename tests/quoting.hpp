// How a value is quoted in a message, one table for every message that
// quotes one: back-ir's refused entry and the simulator's malformed setting.
// No value holds a blank, a NUL or a valid address, so that each is one
// refused entry and one malformed setting alike.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace backir {
namespace {

struct Quoting {
	std::string name;
	std::string value;
	std::string escaped;   // shown where the output does not take UTF-8 as text
	std::string text{};    // shown where it does (a UTF-8 locale); empty: as escaped
	std::string windows{}; // shown by a Windows build, its backslash as it is; empty: as escaped
};

// The cases for a message that shows the first limit bytes of a value.
std::vector<Quoting> quotingCases(std::size_t limit)
{
	const std::string pad(limit - 1, 'x');
	const std::string cut = "...' (" + std::to_string(limit + 1) + " bytes)";
	return {
	        {.name = "printable_ascii_as_it_is", .value = "R2-D2!", .escaped = "'R2-D2!'"},
	        {.name = "quote_and_backslash_escaped_backslash_kept_on_windows",
	         .value = "C:\\f'x",
	         .escaped = "'C:\\\\f\\'x'",
	         .windows = "'C:\\f\\'x'"},
	        {.name = "terminal_controls_and_delete_escaped",
	         .value = "\x1b[2J\x7f",
	         .escaped = "'\\x1b[2J\\x7f'"},
	        {.name = "utf8_text_shown_in_a_utf8_locale_only",
	         .value = "Pr\xc3\xbc"
	                  "fstand",
	         .escaped = "'Pr\\xc3\\xbc"
	                    "fstand'",
	         .text = "'Pr\xc3\xbc"
	                 "fstand'"},
	        {.name = "four_byte_character_shown_in_a_utf8_locale_only",
	         .value = "x\xf0\x9f\x98\x80",
	         .escaped = "'x\\xf0\\x9f\\x98\\x80'",
	         .text = "'x\xf0\x9f\x98\x80'"},
	        // Characters that a terminal does not show as themselves, or that
	        // reorder or hide what follows, are escaped in every locale.
	        {.name = "c1_control_escaped", .value = "x\xc2\x9b", .escaped = "'x\\xc2\\x9b'"},
	        {.name = "right_to_left_override_escaped",
	         .value = "x\xe2\x80\xae"
	                  "cba",
	         .escaped = "'x\\xe2\\x80\\xae"
	                    "cba'"},
	        {.name = "zero_width_space_escaped",
	         .value = "x\xe2\x80\x8by",
	         .escaped = "'x\\xe2\\x80\\x8by'"},
	        {.name = "byte_order_mark_inside_escaped",
	         .value = "x\xef\xbb\xbfy",
	         .escaped = "'x\\xef\\xbb\\xbfy'"},
	        {.name = "soft_hyphen_escaped", .value = "x\xc2\xad", .escaped = "'x\\xc2\\xad'"},
	        {.name = "line_separator_escaped", .value = "x\xe2\x80\xa8", .escaped = "'x\\xe2\\x80\\xa8'"},
	        // Malformed UTF-8 is bytes, escaped one by one.
	        {.name = "overlong_slash_escaped", .value = "x\xc0\xaf", .escaped = "'x\\xc0\\xaf'"},
	        {.name = "surrogate_escaped", .value = "x\xed\xa0\x80", .escaped = "'x\\xed\\xa0\\x80'"},
	        {.name = "above_u10ffff_escaped",
	         .value = "x\xf4\x90\x80\x80",
	         .escaped = "'x\\xf4\\x90\\x80\\x80'"},
	        {.name = "character_cut_short_escaped", .value = "x\xe2\x82y", .escaped = "'x\\xe2\\x82y'"},
	        // A long value is cut at the limit, before a character that would
	        // cross it.
	        {.name = "value_one_byte_past_the_limit_cut",
	         .value = pad + "yz",
	         .escaped = "'" + pad + "y" + cut},
	        {.name = "character_across_the_limit_left_out_whole",
	         .value = pad + "\xc3\xbc",
	         .escaped = "'" + pad + "\\xc3" + cut,
	         .text = "'" + pad + cut},
	};
}

// What the case shows, where the output takes UTF-8 as text or not, from a
// Windows build or another.
std::string shown(const Quoting &q, bool text, bool windows)
{
	if (windows && !q.windows.empty())
		return q.windows;
	if (text && !q.text.empty())
		return q.text;
	return q.escaped;
}

} // namespace
} // namespace backir
