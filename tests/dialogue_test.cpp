// The operator's dialogue, row by row: what goes in on standard input, what
// must come out on standard output and standard error, the exit status, and
// the calls the simulated robots saw.

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <map>

#include "run.hpp"

namespace backir {
namespace {

struct Row {
	const char *name;
	std::string input;
	std::string unreachable; // robots that never answer; empty: every robot answers
	std::string out;
	std::string err;
	int status;
	std::string trace; // empty: no library call at all
	std::vector<std::string> args = {};
	Output output = Output::pipe;
	Input in = Input::pipe;
	Error error = Error::pipe;
	std::vector<std::string> env = {};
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
	return {
	        // The dialogue as it stands.
	        {"all_reachable_prints_only_prompts", "1\n2\n3\n4\n", "", allPrompts, "", 0,
	         calls({1, 2, 3, 4})},
	        {"third_unreachable_reports_address_not_index", "201\n202\n203\n204\n", "203",
	         allPrompts + failure(203), "", 0, calls({201, 202, 203, 204}, {203})},
	        {"none_reachable_four_lines_in_entry_order_and_still_stops", "4\n3\n2\n1\n", "all",
	         allPrompts + failure(4) + failure(3) + failure(2) + failure(1), "", 0,
	         calls({4, 3, 2, 1}, {4, 3, 2, 1})},
	        {"duplicate_address_kept_and_handled_twice", "7\n7\n8\n9\n", "7",
	         allPrompts + failure(7) + failure(7), "", 0, calls({7, 7, 8, 9}, {7})},
	        {"zero_negative_and_extremes_passed_unchanged", "0\n-1\n-2147483648\n2147483647\n",
	         "-2147483648", allPrompts + failure(-2147483648), "", 0,
	         calls({0, -1, -2147483648, 2147483647}, {-2147483648})},
	        {"four_on_one_line_fill_all_entries", "1 2\t3 4\n", "", allPrompts, "", 0,
	         calls({1, 2, 3, 4})},
	        {"crlf_line_ends", "1\r\n2\r\n3\r\n4\r\n", "", allPrompts, "", 0, calls({1, 2, 3, 4})},
	        {"blank_lines_and_blanks_before_entries_skipped", "\n\n  \v\f 1\n\n2\n3\n\t4\n", "",
	         allPrompts, "", 0, calls({1, 2, 3, 4})},
	        {"last_entry_ended_by_end_of_input", "1 2 3 4", "", allPrompts, "", 0, calls({1, 2, 3, 4})},
	        {"leading_zeros_are_decimal_and_plus_accepted", "007 +5 -0 0010\n", "", allPrompts, "", 0,
	         calls({7, 5, 0, 10})},
	        // The recorder returns the address's low byte, upper bits set: any
	        // non-zero low byte, not only 1, means unreachable.
	        {"low_bytes_2_0x80_0xff_mean_unreachable", "2 128 255 1\n", "2,128,255,1",
	         allPrompts + failure(2) + failure(128) + failure(255) + failure(1), "", 0,
	         calls({2, 128, 255, 1}, {2, 128, 255, 1})},
	        {"arguments_ignored",
	         "1 2 3 4\n",
	         "2",
	         allPrompts + failure(2),
	         "",
	         0,
	         calls({1, 2, 3, 4}, {2}),
	         {"--help", "-x", "5"}},

	        // A token that is not a 32-bit decimal integer is refused whole, the
	        // rest of its line with it, and the same prompt comes again.
	        {"letters_rejected", "abc 99\n1 2 3 4\n", "", retry0, rejected("'abc'"), 0,
	         calls({1, 2, 3, 4})},
	        {"trailing_garbage_rejected_not_truncated", "12abc 99\n1 2 3 4\n", "", retry0,
	         rejected("'12abc'"), 0, calls({1, 2, 3, 4})},
	        {"hexadecimal_rejected_not_read_as_zero", "0x10\n1 2 3 4\n", "", retry0, rejected("'0x10'"),
	         0, calls({1, 2, 3, 4})},
	        {"lone_sign_rejected", "- 5\n1 2 3 4\n", "", retry0, rejected("'-'"), 0, calls({1, 2, 3, 4})},
	        {"double_sign_rejected", "+-5\n1 2 3 4\n", "", retry0, rejected("'+-5'"), 0,
	         calls({1, 2, 3, 4})},
	        {"one_above_int32_max_rejected_not_wrapped", "2147483648\n1 2 3 4\n", "", retry0,
	         rejected("'2147483648'"), 0, calls({1, 2, 3, 4})},
	        {"one_below_int32_min_rejected_not_wrapped", "-2147483649\n1 2 3 4\n", "", retry0,
	         rejected("'-2147483649'"), 0, calls({1, 2, 3, 4})},
	        {"ten_times_int32_min_rejected", "-21474836480\n1 2 3 4\n", "", retry0,
	         rejected("'-21474836480'"), 0, calls({1, 2, 3, 4})},
	        {"ten_times_int32_max_rejected", "21474836470\n1 2 3 4\n", "", retry0,
	         rejected("'21474836470'"), 0, calls({1, 2, 3, 4})},
	        {"two_to_the_64_plus_one_rejected_not_wrapped_to_one", "18446744073709551617\n1 2 3 4\n", "",
	         retry0, rejected("'18446744073709551617'"), 0, calls({1, 2, 3, 4})},
	        {"million_digits_rejected_and_quote_shortened", tooLong + "\n1 2 3 4\n", "", retry0,
	         rejectedCut(std::string(32, '9'), 1000000), 0, calls({1, 2, 3, 4})},
	        {"token_of_exactly_32_bytes_quoted_whole", std::string(31, '9') + "x\n1 2 3 4\n", "", retry0,
	         rejected("'" + std::string(31, '9') + "x'"), 0, calls({1, 2, 3, 4})},
	        {"forty_control_bytes_escaped_and_cut_at_32", std::string(40, '\x01') + "\n1 2 3 4\n", "",
	         retry0, rejectedCut(escaped01, 40), 0, calls({1, 2, 3, 4})},
	        {"backspace_shift_out_unit_separator_are_not_blanks", "\x08\x0e\x1f\n1 2 3 4\n", "", retry0,
	         rejected("'\\x08\\x0e\\x1f'"), 0, calls({1, 2, 3, 4})},
	        {"control_and_non_ascii_bytes_escaped_in_message",
	         std::string("1\x1b[2J\x7f\xc3\xa9\\'\0x\n", 13) + "1 2 3 4\n", "", retry0,
	         rejected("'1\\x1b[2J\\x7f\\xc3\\xa9\\\\\\'\\x00x'"), 0, calls({1, 2, 3, 4})},
	        {"rejection_in_the_middle_asks_again_for_same_index", "1\n2 x 3\n3 4\n", "",
	         prompts(0, 2) + prompts(2, 3), rejected("'x'"), 0, calls({1, 2, 3, 4})},
	        {"rejected_token_at_line_end_keeps_next_line", "x\n5 6 7 8\n", "", retry0, rejected("'x'"), 0,
	         calls({5, 6, 7, 8})},
	        {"crlf_after_a_rejected_token_keeps_next_line", "x 9\r\n5 6 7 8\r\n", "", retry0,
	         rejected("'x'"), 0, calls({5, 6, 7, 8})},
	        // A Ctrl+Z byte is an ordinary byte in a pipe, on Windows as well.
	        {"ctrl_z_byte_alone_is_rejected_not_the_end", "201 202\n\x1a\n203 204\n", "",
	         prompts(0, 2) + prompts(2, 3), rejected("'\\x1a'"), 0, calls({201, 202, 203, 204})},
	        {"ctrl_z_byte_inside_a_token_makes_it_rejected",
	         "201\x1a"
	         "202 203 204\n",
	         "", prompt(0) + prompt(0),
	         rejected("'201\\x1a"
	                  "202'") +
	                 ended(0),
	         1, ""},

	        // Input that arrives piecemeal.
	        {"each_entry_written_only_after_its_prompt_arrived",
	         "201\n202\n203\n204\n",
	         "203",
	         allPrompts + failure(203),
	         "",
	         0,
	         calls({201, 202, 203, 204}, {203}),
	         {},
	         Output::pipe,
	         Input::promptPaced},
	        // CR alone ends a line (a raw terminal, a serial console): the
	        // refusal comes at the CR, and the next line is the next entry. The
	        // input is paced, so that waiting for an LF would hang.
	        {"cr_alone_ends_the_line_of_a_rejected_token",
	         "201\r2o2\r202\r203\r204\r",
	         "203",
	         prompts(0, 1) + prompts(1, 3) + failure(203),
	         rejected("'2o2'"),
	         0,
	         calls({201, 202, 203, 204}, {203}),
	         {},
	         Output::pipe,
	         Input::promptPaced},
	        {"non_blocking_input_waited_for_also_inside_an_entry",
	         "123 45\n6 -7\n",
	         "",
	         allPrompts,
	         "",
	         0,
	         calls({123, 45, 6, -7}),
	         {},
	         Output::pipe,
	         Input::trickle},

	        {"non_blocking_input_ending_early_is_an_end_not_a_failure",
	         "1 2\n",
	         "",
	         prompts(0, 2),
	         ended(2),
	         1,
	         "",
	         {},
	         Output::pipe,
	         Input::trickle},
	        {"read_interrupted_by_a_handler_without_restart_is_retried",
	         "1 2 3 4\n",
	         "2",
	         allPrompts + failure(2),
	         "",
	         0,
	         calls({1, 2, 3, 4}, {2}),
	         {},
	         Output::pipe,
	         Input::late,
	         Error::pipe,
	         // By file name: LD_PRELOAD splits a path at its blanks.
	         {"LD_PRELOAD=libinterrupter.so", "LD_LIBRARY_PATH=" INTERRUPTER_DIR,
	          "ASAN_OPTIONS=verify_asan_link_order=0"}},

	        // Input that ends before four addresses: nothing is sent to the robots.
	        {"empty_input_calls_nothing", "", "", prompt(0), ended(0), 1, ""},
	        {"input_ends_after_two_calls_nothing", "1 2\n", "", prompts(0, 2), ended(2), 1, ""},
	        {"input_ends_after_rejected_token_calls_nothing", "1 2 3 x", "", allPrompts + prompt(3),
	         rejected("'x'") + ended(3), 1, ""},
	        {"only_blanks_calls_nothing", " \n\t\r\n", "", prompt(0), ended(0), 1, ""},

	        // Standard input that cannot be read: nothing is sent to the robots.
	        {"standard_input_closed_calls_nothing",
	         "",
	         "",
	         prompt(0),
	         unreadable("Bad file descriptor"),
	         1,
	         "",
	         {},
	         Output::pipe,
	         Input::closed},
	        {"standard_input_a_folder_calls_nothing",
	         "",
	         "",
	         prompt(0),
	         unreadable("Is a directory"),
	         1,
	         "",
	         {},
	         Output::pipe,
	         Input::directory},

	        // Output that cannot be written: the run goes on, then exit 1. With
	        // standard output closed, a failure line must not land in the trace.
	        {"full_output_runs_through_then_fails",
	         "1 2 3 4\n",
	         "3",
	         "",
	         "back-ir: cannot write standard output: No space left on device\n",
	         1,
	         calls({1, 2, 3, 4}, {3}),
	         {},
	         Output::full},
	        {"closed_output_runs_through_then_fails",
	         "1 2 3 4\n",
	         "3",
	         "",
	         "back-ir: cannot write standard output: Bad file descriptor\n",
	         1,
	         calls({1, 2, 3, 4}, {3}),
	         {},
	         Output::closed},
	        {"unbuffered_full_output_runs_through_then_fails",
	         "1 2 3 4\n",
	         "3",
	         "",
	         "back-ir: cannot write standard output: No space left on device\n",
	         1,
	         calls({1, 2, 3, 4}, {3}),
	         {},
	         Output::fullUnbuffered},
	        {"reader_gone_before_first_prompt_runs_through_then_fails",
	         "1 2 3 4\n",
	         "3",
	         "",
	         brokenPipe,
	         1,
	         calls({1, 2, 3, 4}, {3}),
	         {},
	         Output::readerGone},
	        {"reader_leaving_after_prompts_runs_through_then_fails",
	         "1 2 3 4\n",
	         "all",
	         allPrompts,
	         brokenPipe,
	         1,
	         calls({1, 2, 3, 4}, {1, 2, 3, 4}),
	         {},
	         Output::readerLeaves},
	        {"file_size_limit_runs_through_then_fails",
	         "1 2 3 4\n",
	         "all",
	         allPrompts,
	         "back-ir: cannot write standard output: File too large\n",
	         1,
	         calls({1, 2, 3, 4}, {1, 2, 3, 4}),
	         {},
	         Output::sizeLimit},
	        // Output left non-blocking by another program, full when the
	        // program starts: it waits until it can write, and loses nothing.
	        {"non_blocking_output_full_for_a_moment_loses_nothing",
	         "1 2 3 4\n",
	         "3",
	         allPrompts + failure(3),
	         "",
	         0,
	         calls({1, 2, 3, 4}, {3}),
	         {},
	         Output::fullForAMoment},
	        {"non_blocking_error_output_full_for_a_moment_loses_nothing",
	         "x\n1 2 3 4\n",
	         "3",
	         retry0 + failure(3),
	         rejected("'x'"),
	         0,
	         calls({1, 2, 3, 4}, {3}),
	         {},
	         Output::pipe,
	         Input::pipe,
	         Error::fullForAMoment},
	        // Standard error that cannot be written changes nothing.
	        {"full_output_with_error_reader_gone_still_exits_1",
	         "1 2 3 4\n",
	         "3",
	         "",
	         "",
	         1,
	         calls({1, 2, 3, 4}, {3}),
	         {},
	         Output::full,
	         Input::pipe,
	         Error::readerGone},
	        {"library_report_to_gone_error_reader_does_not_end_the_run",
	         "1 2 3 4\n",
	         "x",
	         allPrompts,
	         "",
	         0,
	         malformedNoted + calls({1, 2, 3, 4}),
	         {},
	         Output::pipe,
	         Input::pipe,
	         Error::readerGone},
	};
}

// The rows that cannot hold for a Windows back-ir under Wine, and why.
const char *skippedUnderWine(const std::string &row)
{
	static const std::map<std::string, const char *> reasons{
	        {"standard_input_closed_calls_nothing", "Windows has no closed descriptor 0: the C runtime "
	                                                "gets no handle and reports 'Invalid argument'"},
	        {"standard_input_a_folder_calls_nothing", "a folder cannot be a Windows program's standard "
	                                                  "input: the C runtime reports 'Invalid argument'"},
	        {"unbuffered_full_output_runs_through_then_fails",
	         "stdbuf's preloaded library cannot reach the Windows C runtime's buffering"},
	        {"file_size_limit_runs_through_then_fails",
	         "a file-size limit is a POSIX resource limit: its SIGXFSZ ends Wine itself, which a Windows "
	         "program "
	         "cannot ignore"},
	        {"read_interrupted_by_a_handler_without_restart_is_retried",
	         "a library preloaded into Wine interrupts Wine's own threads, not the Windows program's "
	         "reads"},
	};
	const auto found = reasons.find(row);
	return found == reasons.end() ? nullptr : found->second;
}

void PrintTo(const Row &row, std::ostream *os)
{
	*os << row.name;
}

class Dialogue : public testing::TestWithParam<Row> {};

TEST_P(Dialogue, Matches)
{
	const Row &row = GetParam();
	if (const char *why = windowsProgram() ? skippedUnderWine(row.name) : nullptr; why != nullptr)
		GTEST_SKIP() << "under Wine: " << why;
	if (row.in == Input::late && wrapped())
		GTEST_SKIP() << "under BACK_IR_WRAPPER: the interrupting library is for this machine, and "
		                "valgrind or qemu restarts an interrupted read itself, so no EINTR reaches "
		                "the program";
	if (row.output == Output::fullUnbuffered && otherBuild())
		GTEST_SKIP() << "stdbuf's library is built for this machine, not for the tested program";
	if (row.output == Output::fullUnbuffered && !std::filesystem::exists(stdbufLibrary))
		GTEST_SKIP() << stdbufLibrary << " (coreutils) is missing";
	Invocation invocation;
	invocation.input = row.input;
	invocation.unreachable = row.unreachable;
	invocation.args = row.args;
	invocation.out = row.output;
	invocation.in = row.in;
	invocation.err = row.error;
	invocation.env = row.env;
	const Outcome outcome = run(invocation);
	SCOPED_TRACE(outcome.describe());
	EXPECT_EQ(outcome.out, row.out);
	EXPECT_EQ(outcome.err, row.err);
	EXPECT_EQ(outcome.status, row.status);
	EXPECT_EQ(outcome.traced, !row.trace.empty());
	EXPECT_EQ(outcome.trace, row.trace);
	EXPECT_EQ(outcome.files,
	          outcome.traced ? std::vector<std::string>{"trace"} : std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Rows, Dialogue, testing::ValuesIn(rows()),
                         [](const testing::TestParamInfo<Row> &info) { return info.param.name; });

// The utility adds no wait of its own: a library that takes the whole
// time-out for every robot makes a run last four time-outs of 100000 us, and
// answering robots cost only their latency.
TEST(Timing, WaitsOnlyInTheLibrary)
{
	if (wrapped())
		GTEST_SKIP() << "timing is not measured under BACK_IR_WRAPPER";
	Invocation invocation;
	invocation.input = "1 2 3 4\n";
	invocation.unreachable = "all";
	const Outcome offline = run(invocation);
	SCOPED_TRACE(offline.describe());
	EXPECT_EQ(offline.status, 0);
	EXPECT_EQ(offline.out, allPrompts + failure(1) + failure(2) + failure(3) + failure(4));
	EXPECT_GE(offline.seconds, 0.4);
	EXPECT_LT(offline.seconds, 2.0);

	invocation.unreachable = "";
	const Outcome online = run(invocation);
	SCOPED_TRACE(online.describe());
	EXPECT_EQ(online.status, 0);
	EXPECT_LT(online.seconds, 0.4);
}

// Non-blocking input from a writer that stays open after the entries: the
// run goes on as soon as the fourth is in, not when the input ends, and the
// second that the program waits for it costs no processor time.
TEST(Input, NonBlockingFromAWriterHeldOpenIsWaitedForWithoutSpinning)
{
	Invocation invocation;
	invocation.input = "1 2 3 4\n";
	invocation.in = Input::heldOpen;
	const Outcome outcome = run(invocation);
	SCOPED_TRACE(outcome.describe());
	EXPECT_EQ(outcome.status, 0);
	EXPECT_EQ(outcome.out, allPrompts);
	EXPECT_EQ(outcome.trace, calls({1, 2, 3, 4}));
	EXPECT_GE(outcome.seconds, 1.0);
	EXPECT_LT(outcome.seconds, 5.0);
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
                         [](const testing::TestParamInfo<int> &info) {
	                         return std::string(info.param == SIGINT    ? "INT"
	                                            : info.param == SIGTERM ? "TERM"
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
