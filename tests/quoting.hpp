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
	        // The edges of the hidden ranges: the first and last character of each,
	        // escaped, and its neighbours outside, shown as text.
	        {.name = "u0080_first_c1_control_escaped", .value = "x\xc2\x80", .escaped = "'x\\xc2\\x80'"},
	        {.name = "u009f_last_c1_control_escaped", .value = "x\xc2\x9f", .escaped = "'x\\xc2\\x9f'"},
	        {.name = "u061c_arabic_letter_mark_escaped",
	         .value = "x\xd8\x9c",
	         .escaped = "'x\\xd8\\x9c'"},
	        {.name = "u200f_last_zero_width_or_direction_mark_escaped",
	         .value = "x\xe2\x80\x8f",
	         .escaped = "'x\\xe2\\x80\\x8f'"},
	        {.name = "u202e_last_bidirectional_embedding_escaped",
	         .value = "x\xe2\x80\xae",
	         .escaped = "'x\\xe2\\x80\\xae'"},
	        {.name = "u2060_first_invisible_operator_escaped",
	         .value = "x\xe2\x81\xa0",
	         .escaped = "'x\\xe2\\x81\\xa0'"},
	        {.name = "u206f_last_invisible_format_character_escaped",
	         .value = "x\xe2\x81\xaf",
	         .escaped = "'x\\xe2\\x81\\xaf'"},
	        {.name = "ufff9_first_interlinear_annotation_mark_escaped",
	         .value = "x\xef\xbf\xb9",
	         .escaped = "'x\\xef\\xbf\\xb9'"},
	        {.name = "ufffb_last_interlinear_annotation_mark_escaped",
	         .value = "x\xef\xbf\xbb",
	         .escaped = "'x\\xef\\xbf\\xbb'"},
	        {.name = "u00a0_after_the_c1_controls_shown",
	         .value = "x\xc2\xa0",
	         .escaped = "'x\\xc2\\xa0'",
	         .text = "'x\xc2\xa0'"},
	        {.name = "u00b0_degree_sign_shown",
	         .value = "x\xc2\xb0",
	         .escaped = "'x\\xc2\\xb0'",
	         .text = "'x\xc2\xb0'"},
	        {.name = "u00ac_and_u00ae_beside_the_soft_hyphen_shown",
	         .value = "x\xc2\xac\xc2\xae",
	         .escaped = "'x\\xc2\\xac\\xc2\\xae'",
	         .text = "'x\xc2\xac\xc2\xae'"},
	        {.name = "u061b_and_u061d_beside_the_arabic_letter_mark_shown",
	         .value = "x\xd8\x9b\xd8\x9d",
	         .escaped = "'x\\xd8\\x9b\\xd8\\x9d'",
	         .text = "'x\xd8\x9b\xd8\x9d'"},
	        {.name = "u07c0_two_byte_character_shown",
	         .value = "x\xdf\x80",
	         .escaped = "'x\\xdf\\x80'",
	         .text = "'x\xdf\x80'"},
	        {.name = "u0800_first_three_byte_character_shown",
	         .value = "x\xe0\xa0\x80",
	         .escaped = "'x\\xe0\\xa0\\x80'",
	         .text = "'x\xe0\xa0\x80'"},
	        {.name = "u200a_before_the_zero_width_characters_shown",
	         .value = "x\xe2\x80\x8a",
	         .escaped = "'x\\xe2\\x80\\x8a'",
	         .text = "'x\xe2\x80\x8a'"},
	        {.name = "u2010_after_the_direction_marks_shown",
	         .value = "x\xe2\x80\x90",
	         .escaped = "'x\\xe2\\x80\\x90'",
	         .text = "'x\xe2\x80\x90'"},
	        {.name = "u2027_before_the_line_separator_shown",
	         .value = "x\xe2\x80\xa7",
	         .escaped = "'x\\xe2\\x80\\xa7'",
	         .text = "'x\xe2\x80\xa7'"},
	        {.name = "u202f_after_the_bidirectional_embeddings_shown",
	         .value = "x\xe2\x80\xaf",
	         .escaped = "'x\\xe2\\x80\\xaf'",
	         .text = "'x\xe2\x80\xaf'"},
	        {.name = "u205f_before_the_invisible_operators_shown",
	         .value = "x\xe2\x81\x9f",
	         .escaped = "'x\\xe2\\x81\\x9f'",
	         .text = "'x\xe2\x81\x9f'"},
	        {.name = "u2070_after_the_invisible_format_characters_shown",
	         .value = "x\xe2\x81\xb0",
	         .escaped = "'x\\xe2\\x81\\xb0'",
	         .text = "'x\xe2\x81\xb0'"},
	        {.name = "ud7ff_last_before_the_surrogates_shown",
	         .value = "x\xed\x9f\xbf",
	         .escaped = "'x\\xed\\x9f\\xbf'",
	         .text = "'x\xed\x9f\xbf'"},
	        {.name = "ufeff_neighbours_ufefe_and_uff00_shown",
	         .value = "x\xef\xbb\xbe\xef\xbc\x80",
	         .escaped = "'x\\xef\\xbb\\xbe\\xef\\xbc\\x80'",
	         .text = "'x\xef\xbb\xbe\xef\xbc\x80'"},
	        {.name = "uff21_fullwidth_letter_shown",
	         .value = "x\xef\xbc\xa1",
	         .escaped = "'x\\xef\\xbc\\xa1'",
	         .text = "'x\xef\xbc\xa1'"},
	        {.name = "ufff8_before_the_annotation_marks_shown",
	         .value = "x\xef\xbf\xb8",
	         .escaped = "'x\\xef\\xbf\\xb8'",
	         .text = "'x\xef\xbf\xb8'"},
	        {.name = "ufffc_after_the_annotation_marks_shown",
	         .value = "x\xef\xbf\xbc",
	         .escaped = "'x\\xef\\xbf\\xbc'",
	         .text = "'x\xef\xbf\xbc'"},
	        {.name = "u10ffff_last_character_shown",
	         .value = "x\xf4\x8f\xbf\xbf",
	         .escaped = "'x\\xf4\\x8f\\xbf\\xbf'",
	         .text = "'x\xf4\x8f\xbf\xbf'"},
	        {.name = "tilde_last_printable_ascii_as_it_is", .value = "~x~", .escaped = "'~x~'"},
	        // Malformed UTF-8 is bytes, escaped one by one.
	        {.name = "overlong_slash_escaped", .value = "x\xc0\xaf", .escaped = "'x\\xc0\\xaf'"},
	        {.name = "overlong_three_byte_form_escaped",
	         .value = "x\xe0\x9f\xbf",
	         .escaped = "'x\\xe0\\x9f\\xbf'"},
	        {.name = "last_surrogate_escaped", .value = "x\xed\xbf\xbf", .escaped = "'x\\xed\\xbf\\xbf'"},
	        {.name = "five_byte_form_escaped",
	         .value = "x\xf8\x90\x80\x80",
	         .escaped = "'x\\xf8\\x90\\x80\\x80'"},
	        {.name = "overlong_four_byte_form_escaped",
	         .value = "x\xf0\x8f\xbf\xbf",
	         .escaped = "'x\\xf0\\x8f\\xbf\\xbf'"},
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
	        {.name = "character_ending_at_the_limit_shown_whole",
	         .value = pad.substr(1) + "\xc3\xbcz",
	         .escaped = "'" + pad.substr(1) + "\\xc3\\xbc" + cut,
	         .text = "'" + pad.substr(1) + "\xc3\xbc" + cut},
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
