// The operator's dialogue, row by row: what goes in on standard input, what
// must come out on standard output and standard error, the exit status, and
// the calls the simulated robots saw.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>

#include "quoting.hpp"
#include "rows.hpp"
#include "run.hpp"

namespace backir {
namespace {

// A fixture library preloaded into the program.
enum class Preload : std::uint8_t {
	none,
	interrupter,     // a handler without SA_RESTART interrupts the program every 2 ms
	firstWriteFails, // the first write to standard output fails with EIO
	byteWrites,      // every write takes one byte
};

// A row names only what differs from these defaults: what the program is
// given, then what must come of it.
struct Row {
	const char *name;
	Invocation given;
	std::string out{};
	std::string err{};
	int status = 0;
	std::string trace{};             // empty: no library call at all
	const char *underWine = nullptr; // why the row cannot hold for a Windows back-ir under Wine
	double cpuBelow = 0; // the most processor time the run may take, where it is measured; 0: any
	Preload preload = Preload::none;
	std::string unread{}; // Input::file: what the program must leave of its input
};

const std::string allPrompts = prompts(0, 3);

std::vector<Row> rows()
{
	const std::string retry0 = prompt(0) + prompts(0, 3);
	const std::string tooLong = std::string(1000000, '9');
	const std::string brokenPipe = "back-ir: cannot write standard output: Broken pipe\n";
	std::string escaped01;
	for (int i = 0; i < 32; ++i)
		escaped01 += "\\x01";
	// The simulator names a malformed setting in its trace too; the recorder
	// takes it for no robot at all.
	const std::string malformedNoted =
	        testedLibrary == Library::simulator
	                ? "error: TOVRIK_SIM_OFFLINE: 'x' is not 'all' or a list of at most 64 "
	                  "comma-separated robot addresses; no robot is offline\n"
	                : "";
	const std::string latencyMessage = "TOVRIK_SIM_LATENCY_US: 'abc' is not a number of microseconds "
	                                   "from 0 to 2147483647; using 1000\n";
	const std::string utf8Latency = std::string("TOVRIK_SIM_LATENCY_US: ") +
	                                (windowsProgram() ? "'Pr\\xc3\\xbcf'"
	                                                  : "'Pr\xc3\xbc"
	                                                    "f'") +
	                                " is not a number of microseconds from 0 to 2147483647; using 1000\n";
	const std::string latencyMalformed =
	        testedLibrary == Library::simulator ? "tovrik-sim: " + latencyMessage : "";
	const std::string latencyNoted =
	        testedLibrary == Library::simulator ? "error: " + latencyMessage : "";
	// The first line's token is refused with MESSAGE, the rest of the line
	// dropped, and the same prompt takes the next line's four entries.
	const auto refusedFirst = [&](const char *name, const std::string &line, const std::string &message) {
		return Row{.name = name,
		           .given = {.input = line + "\n1 2 3 4\n"},
		           .out = retry0,
		           .err = message,
		           .trace = calls({1, 2, 3, 4})};
	};
	// Standard output that cannot be written from the start: every robot is
	// asked all the same, robot 3's failure line is lost, and the run ends
	// with MESSAGE and status 1.
	const auto unwritable = [&](const char *name, Output output, const std::string &message,
	                            const char *underWine = nullptr) {
		return Row{.name = name,
		           .given = {.input = "1 2 3 4\n", .unreachable = "3", .to = output},
		           .err = message,
		           .status = 1,
		           .trace = calls({1, 2, 3, 4}, {3}),
		           .underWine = underWine};
	};
	return {
	        // The dialogue as it stands.
	        {.name = "all_reachable_prints_only_prompts",
	         .given = {.input = "1\n2\n3\n4\n"},
	         .out = allPrompts,
	         .trace = calls({1, 2, 3, 4})},
	        {.name = "third_unreachable_reports_address_not_index",
	         .given = {.input = "201\n202\n203\n204\n", .unreachable = "203"},
	         .out = allPrompts + failure(203),
	         .trace = calls({201, 202, 203, 204}, {203})},
	        {.name = "none_reachable_four_lines_in_entry_order_and_still_stops",
	         .given = {.input = "4\n3\n2\n1\n", .unreachable = "all"},
	         .out = allPrompts + failure(4) + failure(3) + failure(2) + failure(1),
	         .trace = calls({4, 3, 2, 1}, {4, 3, 2, 1})},
	        {.name = "duplicate_address_kept_and_handled_twice",
	         .given = {.input = "7\n7\n8\n9\n", .unreachable = "7"},
	         .out = allPrompts + failure(7) + failure(7),
	         .trace = calls({7, 7, 8, 9}, {7})},
	        {.name = "zero_negative_and_extremes_passed_unchanged",
	         .given = {.input = "0\n-1\n-2147483648\n2147483647\n", .unreachable = "-2147483648"},
	         .out = allPrompts + failure(-2147483648),
	         .trace = calls({0, -1, -2147483648, 2147483647}, {-2147483648})},
	        {.name = "four_on_one_line_fill_all_entries",
	         .given = {.input = "1 2\t3 4\n"},
	         .out = allPrompts,
	         .trace = calls({1, 2, 3, 4})},
	        {.name = "crlf_line_ends",
	         .given = {.input = "1\r\n2\r\n3\r\n4\r\n"},
	         .out = allPrompts,
	         .trace = calls({1, 2, 3, 4})},
	        {.name = "blank_lines_and_blanks_before_entries_skipped",
	         .given = {.input = "\n\n  \v\f 1\n\n2\n3\n\t4\n"},
	         .out = allPrompts,
	         .trace = calls({1, 2, 3, 4})},
	        // A UTF-8 byte-order mark, as Windows editors and PowerShell pipes
	        // write it, is skipped at the very start of the input, and only there.
	        {.name = "byte_order_mark_at_start_skipped",
	         .given = {.input = "\xef\xbb\xbf"
	                            "201\n202\n203\n204\n205\n",
	                   .unreachable = "203"},
	         .out = allPrompts + failure(203),
	         .trace = calls({201, 202, 203, 204}, {203})},
	        {.name = "byte_order_mark_alone_is_empty_input",
	         .given = {.input = "\xef\xbb\xbf"},
	         .out = prompt(0),
	         .err = ended(0),
	         .status = 1},
	        refusedFirst("byte_order_mark_after_a_blank_rejected",
	                     " \xef\xbb\xbf"
	                     "1",
	                     rejected("'\\xef\\xbb\\xbf1'")),
	        {.name = "byte_order_mark_after_a_refused_line_rejected",
	         .given = {.input = "x\n\xef\xbb\xbf"
	                            "201 202 203 204\n1 2 3 4\n"},
	         .out = prompt(0) + prompt(0) + allPrompts,
	         .err = rejected("'x'") + rejected("'\\xef\\xbb\\xbf201'"),
	         .trace = calls({1, 2, 3, 4})},
	        refusedFirst("byte_order_mark_cut_short_by_a_line_end_keeps_next_line", "\xef\xbb",
	                     rejected("'\\xef\\xbb'")),
	        refusedFirst("byte_order_mark_first_byte_alone_keeps_next_line", "\xef", rejected("'\\xef'")),
	        refusedFirst("byte_order_mark_cut_short_rejected",
	                     "\xef\xbb"
	                     "1",
	                     rejected("'\\xef\\xbb1'")),
	        {.name = "last_entry_ended_by_end_of_input",
	         .given = {.input = "1 2 3 4"},
	         .out = allPrompts,
	         .trace = calls({1, 2, 3, 4})},
	        {.name = "leading_zeros_are_decimal_and_plus_accepted",
	         .given = {.input = "007 +5 -0 0010\n"},
	         .out = allPrompts,
	         .trace = calls({7, 5, 0, 10})},
	        // The recorder returns the address's low byte, upper bits set: any
	        // non-zero low byte, not only 1, means unreachable.
	        {.name = "low_bytes_2_0x80_0xff_mean_unreachable",
	         .given = {.input = "2 128 255 1\n", .unreachable = "2,128,255,1"},
	         .out = allPrompts + failure(2) + failure(128) + failure(255) + failure(1),
	         .trace = calls({2, 128, 255, 1}, {2, 128, 255, 1})},
	        // The blank after the fourth address is left in the input, as
	        // scanf leaves it: a program that reads the same standard input
	        // after back-ir, as in (back-ir; cat) <file, gets the rest of the line.
	        {.name = "input_after_the_fourth_address_left_to_the_next_reader",
	         .given = {.input = "1 2 3 4\nREST\n", .from = Input::file},
	         .out = allPrompts,
	         .trace = calls({1, 2, 3, 4}),
	         .underWine = "the Windows C runtime keeps what it read ahead of a file, so a reader after "
	                      "the program starts at its end",
	         .unread = "\nREST\n"},
	        {.name = "arguments_ignored",
	         .given = {.input = "1 2 3 4\n", .unreachable = "2", .args = {"--help", "-x", "5"}},
	         .out = allPrompts + failure(2),
	         .trace = calls({1, 2, 3, 4}, {2})},

	        // A token that is not a 32-bit decimal integer is refused whole, the
	        // rest of its line with it, and the same prompt comes again.
	        refusedFirst("letters_rejected", "abc 99", rejected("'abc'")),
	        refusedFirst("trailing_garbage_rejected_not_truncated", "12abc 99", rejected("'12abc'")),
	        refusedFirst("hexadecimal_rejected_not_read_as_zero", "0x10", rejected("'0x10'")),
	        refusedFirst("lone_sign_rejected", "- 5", rejected("'-'")),
	        refusedFirst("double_sign_rejected", "+-5", rejected("'+-5'")),
	        refusedFirst("one_above_int32_max_rejected_not_wrapped", "2147483648",
	                     rejected("'2147483648'")),
	        refusedFirst("one_below_int32_min_rejected_not_wrapped", "-2147483649",
	                     rejected("'-2147483649'")),
	        refusedFirst("ten_times_int32_min_rejected", "-21474836480", rejected("'-21474836480'")),
	        refusedFirst("ten_times_int32_max_rejected", "21474836470", rejected("'21474836470'")),
	        refusedFirst("two_to_the_64_plus_one_rejected_not_wrapped_to_one", "18446744073709551617",
	                     rejected("'18446744073709551617'")),
	        refusedFirst("million_digits_rejected_and_quote_shortened", tooLong,
	                     rejectedCut(std::string(32, '9'), 1000000)),
	        refusedFirst("token_of_exactly_32_bytes_quoted_whole", std::string(31, '9') + "x",
	                     rejected("'" + std::string(31, '9') + "x'")),
	        refusedFirst("forty_control_bytes_escaped_and_cut_at_32", std::string(40, '\x01'),
	                     rejectedCut(escaped01, 40)),
	        refusedFirst("backspace_shift_out_unit_separator_are_not_blanks", "\x08\x0e\x1f",
	                     rejected("'\\x08\\x0e\\x1f'")),
	        {.name = "control_and_non_ascii_bytes_escaped_in_message",
	         .given = {.input = std::string("1\x1b[2J\x7f\xc3\xa9'\0x\n", 12) + "1 2 3 4\n"},
	         .out = retry0,
	         .err = rejected("'1\\x1b[2J\\x7f\\xc3\\xa9\\'\\x00x'"),
	         .trace = calls({1, 2, 3, 4})},
	        {.name = "rejection_in_the_middle_asks_again_for_same_index",
	         .given = {.input = "1\n2 x 3\n3 4\n"},
	         .out = prompts(0, 2) + prompts(2, 3),
	         .err = rejected("'x'"),
	         .trace = calls({1, 2, 3, 4})},
	        {.name = "rejected_token_at_line_end_keeps_next_line",
	         .given = {.input = "x\n5 6 7 8\n"},
	         .out = retry0,
	         .err = rejected("'x'"),
	         .trace = calls({5, 6, 7, 8})},
	        {.name = "crlf_after_a_rejected_token_keeps_next_line",
	         .given = {.input = "x 9\r\n5 6 7 8\r\n"},
	         .out = retry0,
	         .err = rejected("'x'"),
	         .trace = calls({5, 6, 7, 8})},
	        // A Ctrl+Z byte is an ordinary byte in a pipe, on Windows as well.
	        {.name = "ctrl_z_byte_alone_is_rejected_not_the_end",
	         .given = {.input = "201 202\n\x1a\n203 204\n"},
	         .out = prompts(0, 2) + prompts(2, 3),
	         .err = rejected("'\\x1a'"),
	         .trace = calls({201, 202, 203, 204})},
	        {.name = "ctrl_z_byte_inside_a_token_makes_it_rejected",
	         .given = {.input = "201\x1a"
	                            "202 203 204\n"},
	         .out = prompt(0) + prompt(0),
	         .err = rejected("'201\\x1a"
	                         "202'") +
	                ended(0),
	         .status = 1},

	        // Input that arrives piecemeal.
	        {.name = "each_entry_written_only_after_its_prompt_arrived",
	         .given = {.input = "201\n202\n203\n204\n", .unreachable = "203", .from = Input::promptPaced},
	         .out = allPrompts + failure(203),
	         .trace = calls({201, 202, 203, 204}, {203})},
	        // CR alone ends a line (a raw terminal, a serial console): the
	        // refusal comes at the CR, and the next line is the next entry. The
	        // input is paced, so that waiting for an LF would hang.
	        {.name = "cr_alone_ends_the_line_of_a_rejected_token",
	         .given = {.input = "201\r2o2\r202\r203\r204\r",
	                   .unreachable = "203",
	                   .from = Input::promptPaced},
	         .out = prompts(0, 1) + prompts(1, 3) + failure(203),
	         .err = rejected("'2o2'"),
	         .trace = calls({201, 202, 203, 204}, {203})},
	        {.name = "non_blocking_input_waited_for_also_inside_an_entry",
	         .given = {.input = "123 45\n6 -7\n", .from = Input::trickle},
	         .out = allPrompts,
	         .trace = calls({123, 45, 6, -7})},

	        {.name = "non_blocking_input_ending_early_is_an_end_not_a_failure",
	         .given = {.input = "1 2\n", .from = Input::trickle},
	         .out = prompts(0, 2),
	         .err = ended(2),
	         .status = 1},
	        {.name = "read_interrupted_by_a_handler_without_restart_is_retried",
	         .given = {.input = "1 2 3 4\n", .unreachable = "2", .from = Input::late},
	         .out = allPrompts + failure(2),
	         .trace = calls({1, 2, 3, 4}, {2}),
	         .preload = Preload::interrupter},
	        // The wait for non-blocking input, interrupted every 2 ms, is taken
	        // up again rather than spun on.
	        {.name = "wait_for_non_blocking_input_interrupted_without_restart_does_not_spin",
	         .given = {.input = "1 2 3 4\n", .unreachable = "2", .from = Input::trickle},
	         .out = allPrompts + failure(2),
	         .trace = calls({1, 2, 3, 4}, {2}),
	         .cpuBelow = 0.5,
	         .preload = Preload::interrupter},

	        // Input that ends before four addresses: nothing is sent to the robots.
	        {.name = "empty_input_calls_nothing",
	         .given = {.input = ""},
	         .out = prompt(0),
	         .err = ended(0),
	         .status = 1},
	        {.name = "input_ends_after_two_calls_nothing",
	         .given = {.input = "1 2\n"},
	         .out = prompts(0, 2),
	         .err = ended(2),
	         .status = 1},
	        {.name = "input_ends_after_rejected_token_calls_nothing",
	         .given = {.input = "1 2 3 x"},
	         .out = allPrompts + prompt(3),
	         .err = rejected("'x'") + ended(3),
	         .status = 1},
	        {.name = "only_blanks_calls_nothing",
	         .given = {.input = " \n\t\r\n"},
	         .out = prompt(0),
	         .err = ended(0),
	         .status = 1},

	        // Standard input that cannot be read: nothing is sent to the robots.
	        {.name = "standard_input_closed_calls_nothing",
	         .given = {.input = "", .from = Input::closed},
	         .out = prompt(0),
	         .err = unreadable("Bad file descriptor"),
	         .status = 1,
	         .underWine = "Windows has no closed descriptor 0: the C runtime "
	                      "gets no handle and reports 'Invalid argument'"},
	        {.name = "standard_input_a_folder_calls_nothing",
	         .given = {.input = "", .from = Input::directory},
	         .out = prompt(0),
	         .err = unreadable("Is a directory"),
	         .status = 1,
	         .underWine = "a folder cannot be a Windows program's standard "
	                      "input: the C runtime reports 'Invalid argument'"},

	        // Output that cannot be written: the run goes on, then exit 1. With
	        // standard output closed, a failure line must not land in the trace.
	        unwritable("full_output_runs_through_then_fails", Output::full,
	                   "back-ir: cannot write standard output: No space left on device\n"),
	        unwritable("closed_output_runs_through_then_fails", Output::closed,
	                   "back-ir: cannot write standard output: Bad file descriptor\n"),
	        unwritable("unbuffered_full_output_runs_through_then_fails", Output::fullUnbuffered,
	                   "back-ir: cannot write standard output: No space left on device\n",
	                   "stdbuf's preloaded library cannot reach the Windows C runtime's buffering"),
	        unwritable("reader_gone_before_first_prompt_runs_through_then_fails", Output::readerGone,
	                   brokenPipe),
	        {.name = "full_output_with_every_robot_reachable_still_fails",
	         .given = {.input = "1 2 3 4\n", .to = Output::full},
	         .err = "back-ir: cannot write standard output: No space left on device\n",
	         .status = 1,
	         .trace = calls({1, 2, 3, 4})},
	        // A failure's own reason, whatever it is.
	        {.name = "output_sealed_against_writes_fails_with_its_reason",
	         .given = {.input = "1 2 3 4\n", .to = Output::sealed},
	         .err = "back-ir: cannot write standard output: Operation not permitted\n",
	         .status = 1,
	         .trace = calls({1, 2, 3, 4}),
	         .underWine = "a Windows program's standard output cannot be a sealed Linux memory file"},
	        // The first failure is the one reported, though later writes go through.
	        {.name = "first_prompt_lost_fails_the_run_though_later_writes_succeed",
	         .given = {.input = "1 2 3 4\n", .unreachable = "3"},
	         .out = prompts(1, 3) + failure(3),
	         .err = "back-ir: cannot write standard output: Input/output error\n",
	         .status = 1,
	         .trace = calls({1, 2, 3, 4}, {3}),
	         .preload = Preload::firstWriteFails},
	        // Output, the library's message and its trace taken a byte a
	        // write, as a slow device may: each write goes on where the last
	        // stopped.
	        {.name = "output_taken_a_byte_a_write_loses_nothing",
	         .given = {.input = "x\n1 2 3 4\n", .unreachable = "3", .env = {"TOVRIK_SIM_LATENCY_US=abc"}},
	         .out = retry0 + failure(3),
	         .err = rejected("'x'") + latencyMalformed,
	         .trace = latencyNoted + calls({1, 2, 3, 4}, {3}),
	         .preload = Preload::byteWrites},
	        {.name = "reader_leaving_after_prompts_runs_through_then_fails",
	         .given = {.input = "1 2 3 4\n", .unreachable = "all", .to = Output::readerLeaves},
	         .out = allPrompts,
	         .err = brokenPipe,
	         .status = 1,
	         .trace = calls({1, 2, 3, 4}, {1, 2, 3, 4})},
	        {.name = "file_size_limit_runs_through_then_fails",
	         .given = {.input = "1 2 3 4\n", .unreachable = "all", .to = Output::sizeLimit},
	         .out = allPrompts,
	         .err = "back-ir: cannot write standard output: File too large\n",
	         .status = 1,
	         .trace = calls({1, 2, 3, 4}, {1, 2, 3, 4}),
	         .underWine = "a file-size limit is a POSIX resource limit: its SIGXFSZ ends Wine itself, "
	                      "which a Windows "
	                      "program "
	                      "cannot ignore"},
	        // Output left non-blocking by another program, full when the
	        // program starts: it waits until it can write, and loses nothing.
	        {.name = "non_blocking_output_full_for_a_moment_loses_nothing",
	         .given = {.input = "1 2 3 4\n", .unreachable = "3", .to = Output::fullForAMoment},
	         .out = allPrompts + failure(3),
	         .trace = calls({1, 2, 3, 4}, {3}),
	         .cpuBelow = 0.5},
	        {.name = "write_interrupted_by_a_handler_without_restart_is_retried",
	         .given = {.input = "1 2 3 4\n", .unreachable = "3", .to = Output::fullAndBlocking},
	         .out = allPrompts + failure(3),
	         .trace = calls({1, 2, 3, 4}, {3}),
	         .preload = Preload::interrupter},
	        {.name = "wait_for_non_blocking_output_interrupted_without_restart_does_not_spin",
	         .given = {.input = "1 2 3 4\n", .unreachable = "3", .to = Output::fullForAMoment},
	         .out = allPrompts + failure(3),
	         .trace = calls({1, 2, 3, 4}, {3}),
	         .cpuBelow = 0.5,
	         .preload = Preload::interrupter},
	        {.name = "non_blocking_error_output_full_for_a_moment_loses_nothing",
	         .given = {.input = "x\n1 2 3 4\n", .unreachable = "3", .errorsTo = Error::fullForAMoment},
	         .out = retry0 + failure(3),
	         .err = rejected("'x'"),
	         .trace = calls({1, 2, 3, 4}, {3}),
	         .cpuBelow = 0.5},
	        // UTF-8 text in a library message is shown as text only where the
	        // output takes it: in a UTF-8 locale, and on Windows at a console,
	        // not to this pipe or the trace.
	        {.name = "library_message_utf8_value_in_a_utf8_locale_escaped_on_windows_to_a_pipe",
	         .given = {.input = "1 2 3 4\n",
	                   .env = {"TOVRIK_SIM_LATENCY_US=Pr\xc3\xbc"
	                           "f",
	                           "LANG=C.UTF-8"}},
	         .out = allPrompts,
	         .err = testedLibrary == Library::simulator ? "tovrik-sim: " + utf8Latency : "",
	         .trace = (testedLibrary == Library::simulator ? "error: " + utf8Latency : "") +
	                  calls({1, 2, 3, 4})},
	        // The library's own message waits for a full standard error too.
	        {.name = "library_message_to_error_output_full_for_a_moment_whole_once",
	         .given = {.input = "1 2 3 4\n",
	                   .env = {"TOVRIK_SIM_LATENCY_US=abc"},
	                   .errorsTo = Error::fullForAMoment},
	         .out = allPrompts,
	         .err = latencyMalformed,
	         .trace = latencyNoted + calls({1, 2, 3, 4}),
	         .cpuBelow = 0.5},
	        {.name = "library_message_to_blocking_full_error_output_interrupted_whole_once",
	         .given = {.input = "1 2 3 4\n",
	                   .env = {"TOVRIK_SIM_LATENCY_US=abc"},
	                   .errorsTo = Error::fullAndBlocking},
	         .out = allPrompts,
	         .err = latencyMalformed,
	         .trace = latencyNoted + calls({1, 2, 3, 4}),
	         .preload = Preload::interrupter},
	        // Standard error that cannot be written changes nothing.
	        {.name = "full_output_with_error_reader_gone_still_exits_1",
	         .given = {.input = "1 2 3 4\n",
	                   .unreachable = "3",
	                   .to = Output::full,
	                   .errorsTo = Error::readerGone},
	         .out = "",
	         .status = 1,
	         .trace = calls({1, 2, 3, 4}, {3})},
	        // A robot that answers later than the time-out is reported as one
	        // that never answers.
	        {.name = "latency_past_the_time_out_reports_every_robot",
	         .given = {.input = "1 2 3 4\n", .env = {"TOVRIK_SIM_LATENCY_US=100001"}},
	         .out = allPrompts + (testedLibrary == Library::simulator
	                                      ? failure(1) + failure(2) + failure(3) + failure(4)
	                                      : ""),
	         .trace = calls({1, 2, 3, 4}, testedLibrary == Library::simulator
	                                              ? std::vector<std::int32_t>{1, 2, 3, 4}
	                                              : std::vector<std::int32_t>{})},
	        // The library's trace is appended to, on every system.
	        {.name = "trace_appended_to_what_it_held",
	         .given = {.input = "1 2 3 4\n", .traceBefore = "old line\n"},
	         .out = allPrompts,
	         .trace = "old line\n" + calls({1, 2, 3, 4})},
	        {.name = "trace_into_the_file_of_standard_input_refused",
	         .given = {.input = "1 2 3 4\n", .env = {"TOVRIK_SIM_TRACE=input"}, .from = Input::file},
	         .out = allPrompts,
	         .err = testedLibrary == Library::simulator
	                        ? "tovrik-sim: TOVRIK_SIM_TRACE: 'input' is the program's standard input; no "
	                          "trace is written\n"
	                        : "",
	         .trace = testedLibrary == Library::simulator ? "" : calls({1, 2, 3, 4}),
	         // The Windows C runtime reads a file ahead to its end.
	         .unread = windowsProgram() ? "" : "\n"},
	        // A line that a full disk cut is not glued to this run's first.
	        {.name = "trace_ending_in_a_cut_line_gets_a_line_end_first",
	         .given = {.input = "1 2 3 4\n", .traceBefore = "old li"},
	         .out = allPrompts,
	         .trace =
	                 (testedLibrary == Library::simulator ? "old li\n" : "old li") + calls({1, 2, 3, 4})},
	        // The shortest traces: one byte, a cut line or a line end.
	        {.name = "trace_of_one_cut_byte_gets_a_line_end_first",
	         .given = {.input = "1 2 3 4\n", .traceBefore = "x"},
	         .out = allPrompts,
	         .trace = (testedLibrary == Library::simulator ? "x\n" : "x") + calls({1, 2, 3, 4})},
	        {.name = "trace_of_one_line_end_gets_no_empty_line",
	         .given = {.input = "1 2 3 4\n", .traceBefore = "\n"},
	         .out = allPrompts,
	         .trace = "\n" + calls({1, 2, 3, 4})},
	        // A trace that its user may write but not read (a log shared with
	        // a group, say) is taken to end a line: no empty line is added.
	        {.name = "trace_that_cannot_be_read_back_gets_no_empty_line",
	         .given = {.input = "1 2 3 4\n", .traceBefore = "old line\n", .traceWriteOnly = true},
	         .out = allPrompts,
	         .trace = "old line\n" + calls({1, 2, 3, 4}),
	         .underWine = "Wine opens a file for appending only if its user may read it too"},
	        // A trace that cannot be written is named once, with the system's
	        // reason, and the run goes on.
	        {.name = "trace_on_a_full_device_reported_once",
	         .given = {.input = "1 2 3 4\n", .unreachable = "3", .env = {"TOVRIK_SIM_TRACE=/dev/full"}},
	         .out = allPrompts + failure(3),
	         .err = testedLibrary == Library::simulator
	                        ? std::string("tovrik-sim: TOVRIK_SIM_TRACE: cannot write '/dev/full': ") +
	                                  (windowsProgram() ? "Disk full" : "No space left on device") +
	                                  "; the trace is incomplete\n"
	                        : "",
	         .trace = testedLibrary == Library::simulator ? "" : calls({1, 2, 3, 4}, {3})},
	        // A trace that cannot be opened is named with the system's reason.
	        {.name = "trace_in_a_missing_folder_named_with_the_system_reason",
	         .given = {.input = "1 2 3 4\n", .env = {"TOVRIK_SIM_TRACE=missing/trace"}},
	         .out = allPrompts,
	         .err = testedLibrary == Library::simulator
	                        ? std::string("tovrik-sim: TOVRIK_SIM_TRACE: cannot open 'missing/trace': ") +
	                                  (windowsProgram() ? "Path not found"
	                                                    : "No such file or directory") +
	                                  "; no trace is written\n"
	                        : "",
	         .trace = testedLibrary == Library::simulator ? "" : calls({1, 2, 3, 4})},
	        // A trace into the file that standard output was redirected to
	        // would land in the report.
	        {.name = "trace_into_the_file_of_standard_output_refused",
	         .given = {.input = "1 2 3 4\n", .env = {"TOVRIK_SIM_TRACE=out"}, .to = Output::file},
	         .out = allPrompts,
	         .err = testedLibrary == Library::simulator
	                        ? "tovrik-sim: TOVRIK_SIM_TRACE: 'out' is the program's standard output; no "
	                          "trace is written\n"
	                        : "",
	         .trace = testedLibrary == Library::simulator ? "" : calls({1, 2, 3, 4})},
	        {.name = "library_report_to_gone_error_reader_does_not_end_the_run",
	         .given = {.input = "1 2 3 4\n", .unreachable = "x", .errorsTo = Error::readerGone},
	         .out = allPrompts,
	         .trace = malformedNoted + calls({1, 2, 3, 4})},
	};
}

// The setting that preloads the fixture library.
const char *preloaded(Preload preload)
{
	switch (preload) {
	case Preload::interrupter:
		return "LD_PRELOAD=libinterrupter.so";
	case Preload::firstWriteFails:
		return "LD_PRELOAD=libfirst-write-fails.so";
	case Preload::byteWrites:
		return "LD_PRELOAD=libbyte-writes.so";
	case Preload::none:
		break;
	}
	return "";
}

class Dialogue : public testing::TestWithParam<Row> {};

TEST_P(Dialogue, Matches)
{
	const Row &row = GetParam();
	if (windowsProgram() && row.underWine != nullptr)
		GTEST_SKIP() << "under Wine: " << row.underWine;
	if (row.preload != Preload::none && windowsProgram())
		GTEST_SKIP() << "under Wine: a library preloaded into Wine acts on Wine's own threads and "
		                "calls, not on the Windows program's reads and writes";
	if (row.preload != Preload::none && wrapped())
		GTEST_SKIP() << "under BACK_IR_WRAPPER: the preloaded library is for this machine, and "
		                "valgrind or qemu restarts an interrupted call itself, so no EINTR reaches "
		                "the program";
	if (row.given.traceWriteOnly && geteuid() == 0)
		GTEST_SKIP() << "as root every file can be read";
	if (row.given.to == Output::fullUnbuffered && otherBuild())
		GTEST_SKIP() << "stdbuf's library is built for this machine, not for the tested program";
	if (row.given.to == Output::fullUnbuffered && !std::filesystem::exists(stdbufLibrary))
		GTEST_SKIP() << stdbufLibrary << " (coreutils) is missing";
	Invocation invocation = row.given;
	if (row.preload != Preload::none)
		invocation.env.insert(invocation.env.end(),
		                      {preloaded(row.preload), "LD_LIBRARY_PATH=" FIXTURE_DIR,
		                       "ASAN_OPTIONS=verify_asan_link_order=0"});
	const Outcome outcome = run(invocation);
	SCOPED_TRACE(outcome.describe());
	EXPECT_EQ(outcome.out, row.out);
	EXPECT_EQ(outcome.err, row.err);
	EXPECT_EQ(outcome.status, row.status);
	EXPECT_EQ(outcome.traced, !row.trace.empty());
	EXPECT_EQ(outcome.trace, row.trace);
	EXPECT_EQ(outcome.files,
	          outcome.traced ? std::vector<std::string>{"trace"} : std::vector<std::string>{});
	if (row.given.from == Input::file) {
		EXPECT_EQ(outcome.unread, row.unread);
	}
	// A wait that spins shows as processor time; under a wrapper or Wine the
	// run costs too much of it besides to tell.
	if (row.cpuBelow > 0 && !wrapped() && !windowsProgram()) {
		EXPECT_LT(outcome.cpuSeconds, row.cpuBelow);
	}
}

INSTANTIATE_TEST_SUITE_P(Rows, Dialogue, testing::ValuesIn(rows()), rowName);

// A refused entry is quoted as every message quotes a value: without a
// UTF-8 locale, and in one, where a Windows build still escapes UTF-8 (its
// entries are in the console's code page).
class EntryQuoting : public testing::TestWithParam<Quoting> {};

void refusedAndQuoted(const Quoting &q, bool utf8)
{
	Invocation invocation{.input = q.value + "\n1 2 3 4\n"};
	if (utf8)
		invocation.env = {"LANG=C.UTF-8"};
	const Outcome outcome = run(invocation);
	SCOPED_TRACE(outcome.describe());
	EXPECT_EQ(outcome.err, rejected(shown(q, utf8 && !windowsProgram(), windowsProgram())));
	EXPECT_EQ(outcome.out, prompt(0) + allPrompts);
	EXPECT_EQ(outcome.status, 0);
}

TEST_P(EntryQuoting, WithoutAUtf8Locale)
{
	refusedAndQuoted(GetParam(), false);
}

TEST_P(EntryQuoting, InAUtf8Locale)
{
	refusedAndQuoted(GetParam(), true);
}

INSTANTIATE_TEST_SUITE_P(Values, EntryQuoting, testing::ValuesIn(quotingCases(32)), rowName);

// Which environment names a UTF-8 locale: the first of LC_ALL, LC_CTYPE and
// LANG that is set and not empty, whose codeset is UTF-8 in any case, with
// or without the hyphen.
struct LocaleCase {
	std::string name;
	std::vector<std::string> env;
	bool utf8;
};

class LocaleChoice : public testing::TestWithParam<LocaleCase> {};

TEST_P(LocaleChoice, DecidesWhetherUtf8IsShownAsText)
{
	const LocaleCase &l = GetParam();
	if (windowsProgram())
		GTEST_SKIP() << "a Windows build takes UTF-8 as text at a console only, whatever the locale";
	const Quoting q{
	        .name = "utf8", .value = "Pr\xc3\xbc", .escaped = "'Pr\\xc3\\xbc'", .text = "'Pr\xc3\xbc'"};
	Invocation invocation{.input = q.value + "\n1 2 3 4\n"};
	invocation.env = l.env;
	const Outcome outcome = run(invocation);
	SCOPED_TRACE(outcome.describe());
	EXPECT_EQ(outcome.err, rejected(shown(q, l.utf8, false)));
	EXPECT_EQ(outcome.status, 0);
}

INSTANTIATE_TEST_SUITE_P(
        Environments, LocaleChoice,
        testing::Values(
                LocaleCase{.name = "lang_utf8", .env = {"LANG=en_US.UTF-8"}, .utf8 = true},
                LocaleCase{.name = "lower_case_without_hyphen", .env = {"LANG=C.utf8"}, .utf8 = true},
                LocaleCase{.name = "four_letter_codeset_big5_not_utf8",
                           .env = {"LANG=zh_TW.Big5"},
                           .utf8 = false},
                LocaleCase{.name = "codeset_utf16_not_utf8", .env = {"LANG=en_US.UTF-16"}, .utf8 = false},
                LocaleCase{.name = "no_codeset_not_utf8", .env = {"LANG=en_US"}, .utf8 = false},
                LocaleCase{.name = "lc_all_first", .env = {"LC_ALL=C", "LANG=C.UTF-8"}, .utf8 = false},
                LocaleCase{.name = "lc_ctype_before_lang",
                           .env = {"LC_CTYPE=de_DE.utf-8", "LANG=C"},
                           .utf8 = true},
                LocaleCase{.name = "empty_lc_all_skipped", .env = {"LC_ALL=", "LANG=C.UTF-8"}, .utf8 = true}),
        rowName);

// The shortest of three runs, checked: a busy machine can make a run only
// longer.
double shortest(const Invocation &invocation, const std::string &out, int status)
{
	double seconds = 1e9;
	for (int i = 0; i < 3; ++i) {
		const Outcome outcome = run(invocation);
		EXPECT_EQ(outcome.status, status) << outcome.describe();
		EXPECT_EQ(outcome.out, out) << outcome.describe();
		seconds = std::min(seconds, outcome.seconds);
	}
	return seconds;
}

// The utility adds no wait of its own: against a run that ends at its first
// prompt, a library that takes the whole time-out for every robot adds four
// time-outs of 100000 us, and answering robots add only their latency. A
// wait of 50 ms a robot fails either bound. The run with every robot
// unreachable lasts at least the four time-outs however busy the machine
// is, so its own time is the lower bound's; the start, which a busy
// machine slows too, is subtracted for the upper ones only.
TEST(Timing, WaitsOnlyInTheLibrary)
{
	if (wrapped())
		GTEST_SKIP() << "timing is not measured under BACK_IR_WRAPPER";
	const double start = shortest({}, prompt(0), 1);
	Invocation online{.input = "1 2 3 4\n"};
	const double answering = shortest(online, allPrompts, 0) - start;
	Invocation offline{.input = "1 2 3 4\n", .unreachable = "all"};
	const double failing =
	        shortest(offline, allPrompts + failure(1) + failure(2) + failure(3) + failure(4), 0);
	EXPECT_GE(failing, 0.39);
	EXPECT_LT(failing - start, 0.55);
	EXPECT_LT(answering, 0.15);
}

// The pieces of text that the runs below may write on standard output, one
// write each, and the trace lines of each of their calls; the run of index i
// enters the addresses 4i + 1 to 4i + 4.
std::vector<std::string> concurrentPieces(int runs)
{
	std::vector<std::string> pieces = {prompt(0), prompt(1), prompt(2), prompt(3)};
	for (int a = 1; a <= 4 * runs; ++a)
		pieces.push_back(failure(a));
	return pieces;
}

// Cuts text into the given pieces, longest first; returns how many of each
// piece it held, or an empty list, with where it stopped, when a part of the
// text is no piece at all.
std::vector<int> cutInto(const std::string &text, const std::vector<std::string> &pieces,
                         std::string &stopped)
{
	std::vector<int> counts(pieces.size(), 0);
	std::size_t at = 0;
	while (at < text.size()) {
		std::size_t found = pieces.size();
		for (std::size_t i = 0; i < pieces.size(); ++i)
			if (text.compare(at, pieces[i].size(), pieces[i]) == 0 &&
			    (found == pieces.size() || pieces[i].size() > pieces[found].size()))
				found = i;
		if (found == pieces.size()) {
			stopped = text.substr(at, 80);
			return {};
		}
		++counts[found];
		at += pieces[found].size();
	}
	return counts;
}

// Twenty runs started together, all on one standard output and one trace
// file, none of whose robots answers: each prompt, report line and trace
// line is written whole, with one write, so that no run's line is broken by
// another's.
TEST(Output, RunsSharingOnePipeAndOneTraceKeepTheirLinesWhole)
{
	constexpr int runs = 20;
	const std::string folder = freshFolder("back-ir-together");
	ASSERT_FALSE(folder.empty());
	std::array<int, 2> out{};
	ASSERT_EQ(pipe2(out.data(), O_CLOEXEC), 0);
	std::vector<pid_t> started;
	std::vector<std::string> errors; // each run's standard error, shown if that run fails
	for (int i = 0; i < runs; ++i) {
		std::array<int, 2> in{};
		ASSERT_EQ(pipe2(in.data(), O_CLOEXEC), 0);
		std::string entries;
		std::string offline;
		for (int a = (4 * i) + 1; a <= (4 * i) + 4; ++a) {
			entries += std::to_string(a) + " ";
			offline += (offline.empty() ? "" : ",") + std::to_string(a);
		}
		entries += "\n";
		ASSERT_EQ(write(in[1], entries.data(), entries.size()), static_cast<ssize_t>(entries.size()));
		close(in[1]);
		errors.push_back(folder + "/errors." + std::to_string(i));
		const int err = open(errors.back().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
		ASSERT_GE(err, 0);
		started.push_back(startProgram(libraryEnv(folder + "/trace", offline), in[0], out[1], err));
		close(in[0]);
		close(err);
		ASSERT_GT(started.back(), 0);
	}
	close(out[1]);
	// Read until every run has closed the pipe, or none has written for a
	// minute: a busy machine (twenty programs under Wine) only slows the
	// runs down, while one that hangs is still caught.
	std::string shown;
	auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
	std::array<char, 4096> buffer{};
	pollfd readable{out[0], POLLIN, 0};
	while (std::chrono::steady_clock::now() < deadline && poll(&readable, 1, 1000) >= 0) {
		const ssize_t n = read(out[0], buffer.data(), buffer.size());
		if (n == 0)
			break;
		if (n > 0) {
			shown.append(buffer.data(), static_cast<std::size_t>(n));
			deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
		}
	}
	close(out[0]);
	for (std::size_t i = 0; i < started.size(); ++i) {
		kill(started[i], SIGKILL); // a run still going is past the deadline
		int status = 0;
		waitpid(started[i], &status, 0);
		EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
		        << "run " << i << ": status " << status
		        << ", standard error: " << readFile(errors[i]);
	}
	const std::vector<std::string> pieces = concurrentPieces(runs);
	std::string stopped;
	const std::vector<int> counts = cutInto(shown, pieces, stopped);
	ASSERT_FALSE(counts.empty()) << "standard output breaks off at: " << stopped;
	for (std::size_t i = 0; i < counts.size(); ++i)
		EXPECT_EQ(counts[i], i < 4 ? runs : 1) << pieces[i];
	// Wine's appends from several processes to one file can overwrite each
	// other (a run under it lost whole lines), which a Windows build cannot
	// help: the trace is checked where the system appends.
	if (testedLibrary == Library::simulator && !windowsProgram()) {
		std::vector<std::string> lines;
		for (int a = 1; a <= 4 * runs; ++a)
			for (const std::string &line :
			     {"turnOnBackIR(" + std::to_string(a) + ")",
			      "waitForUpdate(" + std::to_string(a) + ", 100000) -> 1"})
				lines.push_back(line + "\n");
		for (int i = 0; i < runs; ++i)
			lines.push_back("startCommunication([" + std::to_string((4 * i) + 1) + ", " +
			                std::to_string((4 * i) + 2) + ", " + std::to_string((4 * i) + 3) +
			                ", " + std::to_string((4 * i) + 4) + "], 4)\n");
		lines.push_back("stopCommunication()\n");
		const std::vector<int> traced = cutInto(readFile(folder + "/trace"), lines, stopped);
		ASSERT_FALSE(traced.empty()) << "the trace breaks off at: " << stopped;
		for (std::size_t i = 0; i < traced.size(); ++i)
			EXPECT_EQ(traced[i], lines[i] == "stopCommunication()\n" ? runs : 1) << lines[i];
	}
	std::filesystem::remove_all(folder);
}

// Non-blocking input from a writer that stays open after the entries: the
// run goes on as soon as the fourth is in, not when the input ends, and the
// second that the program waits for it costs no processor time. The input
// ends only when the run does, so a run that waited for its end would reach
// the runner's 30 s limit; the upper bound leaves room for a loaded
// machine under valgrind (5.5 s measured on 2 cores).
TEST(Input, NonBlockingFromAWriterHeldOpenIsWaitedForWithoutSpinning)
{
	Invocation invocation;
	invocation.input = "1 2 3 4\n";
	invocation.from = Input::heldOpen;
	const Outcome outcome = run(invocation);
	SCOPED_TRACE(outcome.describe());
	EXPECT_EQ(outcome.status, 0);
	EXPECT_EQ(outcome.out, allPrompts);
	EXPECT_EQ(outcome.trace, calls({1, 2, 3, 4}));
	EXPECT_GE(outcome.seconds, 1.0);
	EXPECT_LT(outcome.seconds, 20.0);
	if (!wrapped()) {
		EXPECT_LT(outcome.cpuSeconds, 0.2) << "the wait for input spins";
	}
}

// A trace path outside ASCII (and outside Windows' ANSI code page) works.
TEST(Trace, PathOutsideAsciiIsOpened)
{
	if (testedLibrary != Library::simulator)
		GTEST_SKIP() << "the recorder is not the simulator";
	Invocation invocation;
	invocation.input = "1 2 3 4\n";
	invocation.traceName = "trace \xd0\x96 \xe2\x82\xac.txt"; // Cyrillic Zhe, euro sign
	invocation.env = {"LANG=C.UTF-8"};
	const Outcome outcome = run(invocation);
	SCOPED_TRACE(outcome.describe());
	EXPECT_EQ(outcome.status, 0);
	EXPECT_EQ(outcome.err, "");
	EXPECT_EQ(outcome.trace, calls({1, 2, 3, 4}));
	EXPECT_EQ(outcome.files, std::vector<std::string>{invocation.traceName});
}

// An interruption from outside while a robot is waited for (the interrupt
// key, a kill, a closed terminal) ends the run at once, without
// stopCommunication (no handler is installed); the trace shows where it
// stopped and nothing else is left behind.
class Interrupt : public testing::TestWithParam<int> {};

TEST_P(Interrupt, EndsDuringTheWaitWithoutStopCommunication)
{
	if (windowsProgram() && GetParam() == SIGINT)
		GTEST_SKIP()
		        << "under Wine: SIGINT does not reach a Windows program without a console as Ctrl+C";
	Invocation invocation;
	invocation.input = "1 2 3 4\n";
	invocation.unreachable = "all";
	invocation.interruptAfter = failure(1);
	invocation.interruptSignal = GetParam();
	const Outcome outcome = run(invocation);
	SCOPED_TRACE(outcome.describe());
	EXPECT_EQ(outcome.status, 128 + GetParam());
	EXPECT_EQ(outcome.out, allPrompts + failure(1));
	EXPECT_EQ(outcome.err, "");
	EXPECT_EQ(outcome.trace, testedLibrary == Library::simulator
	                                 ? "startCommunication([1, 2, 3, 4], 4)\nturnOnBackIR(1)\n"
	                                   "waitForUpdate(1, 100000) -> 1\nturnOnBackIR(2)\n"
	                                 : "open 4: 1 2 3 4\nir 1\nwait 1 100000\nir 2\nwait 2 100000\n");
	EXPECT_EQ(outcome.files, std::vector<std::string>{"trace"});
}

// Rows named after their signal, as sigabbrev_np would name it (the C
// library has that only from glibc 2.32 on).
INSTANTIATE_TEST_SUITE_P(Signals, Interrupt, testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const testing::TestParamInfo<int> &row) {
	                         return std::string(row.param == SIGINT    ? "INT"
	                                            : row.param == SIGTERM ? "TERM"
	                                                                   : "HUP");
                         });

// A token of 16 MiB costs no more memory than one of 64 KiB. The robots do
// not answer, so that each run lasts long enough to be sampled to its end.
TEST(Memory, BoundedWhateverTheTokenLength)
{
	if (wrapped())
		GTEST_SKIP() << "memory is not measured under BACK_IR_WRAPPER";
	Invocation invocation;
	invocation.unreachable = "all";
	invocation.input = std::string(64 << 10, '7') + "x\n1 2 3 4\n";
	const Outcome small = run(invocation);
	invocation.input = std::string(16 << 20, '7') + "x\n1 2 3 4\n";
	const Outcome huge = run(invocation);
	SCOPED_TRACE(huge.describe());
	EXPECT_EQ(huge.status, 0);
	EXPECT_GT(small.peakKb, 0);
	EXPECT_EQ(huge.err, rejectedCut(std::string(32, '7'), 16777217));
	EXPECT_LT(huge.peakKb, small.peakKb + 1024) << "64 KiB token: " << small.peakKb << " KiB";
}

#ifdef RECORDER_DIR
// The RUNPATH that finds the simulator gives way to LD_LIBRARY_PATH: another
// implementation of the library in a folder of its own takes its place.
TEST(Library, LdLibraryPathPutsAnotherImplementationInPlace)
{
	if (windowsProgram())
		GTEST_SKIP()
		        << "LD_LIBRARY_PATH is the Linux loader's; Windows finds the DLL beside back-ir.exe";
	if (otherBuild())
		GTEST_SKIP() << "the recorder is built for this build's back-ir, not for BACK_IR_PROGRAM";
	Invocation invocation;
	invocation.input = "5 6 7 8\n";
	invocation.env = {"LD_LIBRARY_PATH=" RECORDER_DIR, "RECORDER_LOG=trace", "RECORDER_UNREACHABLE=6"};
	const Outcome outcome = run(invocation);
	SCOPED_TRACE(outcome.describe());
	EXPECT_EQ(outcome.out, allPrompts + failure(6));
	EXPECT_EQ(outcome.status, 0);
	EXPECT_EQ(outcome.trace, calls({5, 6, 7, 8}, {6}, Library::recorder));
}
#endif

} // namespace
} // namespace backir
