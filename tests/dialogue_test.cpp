// The operator's dialogue, row by row: what goes in on standard input, what
// must come out on standard output and standard error, the exit status, and
// the calls the simulated robots saw.

#include <gtest/gtest.h>

#include <csignal>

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
};

const std::string allPrompts = prompts(0, 3);

std::vector<Row> rows()
{
	const std::string retry0 = prompt(0) + prompts(0, 3);
	const std::string tooLong = std::string(1000000, '9');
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
	        {"two_to_the_64_plus_one_rejected_not_wrapped_to_one", "18446744073709551617\n1 2 3 4\n", "",
	         retry0, rejected("'18446744073709551617'"), 0, calls({1, 2, 3, 4})},
	        {"million_digits_rejected_and_quote_shortened", tooLong + "\n1 2 3 4\n", "", retry0,
	         "back-ir: '" + std::string(32, '9') +
	                 "...' (1000000 bytes) is not a robot address: "
	                 "expected a decimal integer from -2147483648 to 2147483647\n",
	         0, calls({1, 2, 3, 4})},
	        {"control_and_non_ascii_bytes_escaped_in_message",
	         std::string("1\x1b[2J\x7f\xc3\xa9\\'\0x\n", 13) + "1 2 3 4\n", "", retry0,
	         rejected("'1\\x1b[2J\\x7f\\xc3\\xa9\\\\\\'\\x00x'"), 0, calls({1, 2, 3, 4})},
	        {"rejection_in_the_middle_asks_again_for_same_index", "1\n2 x 3\n3 4\n", "",
	         prompts(0, 2) + prompts(2, 3), rejected("'x'"), 0, calls({1, 2, 3, 4})},
	        {"rejected_token_at_line_end_keeps_next_line", "x\n5 6 7 8\n", "", retry0, rejected("'x'"), 0,
	         calls({5, 6, 7, 8})},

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
	};
}

void PrintTo(const Row &row, std::ostream *os)
{
	*os << row.name;
}

class Dialogue : public testing::TestWithParam<Row> {};

TEST_P(Dialogue, Matches)
{
	const Row &row = GetParam();
	Invocation invocation;
	invocation.input = row.input;
	invocation.unreachable = row.unreachable;
	invocation.args = row.args;
	invocation.out = row.output;
	invocation.in = row.in;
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

// An interrupt while a robot is waited for ends the run at once, without
// stopCommunication (no handler is installed); the trace shows where it
// stopped and nothing else is left behind.
TEST(Interrupt, EndsDuringTheWaitWithoutStopCommunication)
{
	Invocation invocation;
	invocation.input = "1 2 3 4\n";
	invocation.unreachable = "all";
	invocation.interruptAfter = failure(1);
	const Outcome outcome = run(invocation);
	SCOPED_TRACE(outcome.describe());
	EXPECT_EQ(outcome.status, 128 + SIGINT);
	EXPECT_EQ(outcome.out, allPrompts + failure(1));
	EXPECT_EQ(outcome.err, "");
	EXPECT_EQ(outcome.trace, testedLibrary == Library::simulator
	                                 ? "startCommunication([1, 2, 3, 4], 4)\nturnOnBackIR(1)\n"
	                                   "waitForUpdate(1, 100000) -> 1\nturnOnBackIR(2)\n"
	                                 : "open 4: 1 2 3 4\nir 1\nwait 1 100000\nir 2\nwait 2 100000\n");
	EXPECT_EQ(outcome.files, std::vector<std::string>{"trace"});
}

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
	EXPECT_EQ(huge.err, "back-ir: '" + std::string(32, '7') +
	                            "...' (16777217 bytes) is not a robot address: "
	                            "expected a decimal integer from -2147483648 to 2147483647\n");
	EXPECT_LT(huge.peakKb, small.peakKb + 1024) << "64 KiB token: " << small.peakKb << " KiB";
}

#ifdef RECORDER_DIR
// The RUNPATH that finds the simulator gives way to LD_LIBRARY_PATH: another
// implementation of the library in a folder of its own takes its place.
TEST(Library, LdLibraryPathPutsAnotherImplementationInPlace)
{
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
