#include "run.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace backir {

namespace {

constexpr int timeoutMs = 30000;
constexpr int trickleMs = 20;
constexpr int lateMs = 300;
constexpr int heldOpenMs = 1000;
// How long a pipe that was full when the program started is left unread:
// long enough that a program that spins meanwhile shows it plainly in its
// processor time.
constexpr int fullForMs = 2500;
// What a run may write to standard output and error together; a program
// that writes on and on is ended there.
constexpr std::size_t captureLimit = 16U << 20U;

// Makes the descriptor non-blocking and fills it up with '#', which the
// runner strips again.
bool fillNonBlocking(int fd)
{
	if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK) < 0)
		return false;
	const std::string filler(4096, '#');
	while (write(fd, filler.data(), filler.size()) > 0) {
	}
	return errno == EAGAIN;
}

std::string unfilled(const std::string &captured)
{
	return captured.substr(std::min(captured.find_first_not_of('#'), captured.size()));
}

// With Output::sizeLimit, standard output is a file that already holds this
// much when the program starts, and no file may grow beyond sizeLimit: the
// four prompts fit, nothing after them. The trace stays below the limit.
constexpr std::size_t sizeLimit = 1024;
std::size_t filled()
{
	return sizeLimit - prompts(0, 3).size();
}

[[noreturn]] void fail(const char *what)
{
	const std::string line = std::string("run: ") + what + ": " + std::strerror(errno) + "\n";
	(void)!write(STDERR_FILENO, line.data(), line.size());
	_exit(127);
}

// The peak resident memory of the running program, in KiB; 0 while the
// child has not yet replaced itself with the program, whose copy of this
// process would be counted otherwise.
long peakKb(pid_t pid)
{
	const std::string proc = "/proc/" + std::to_string(pid);
	if (readFile(proc + "/comm") != "back-ir\n")
		return 0;
	const std::string status = readFile(proc + "/status");
	const std::size_t at = status.find("VmHWM:");
	return at == std::string::npos ? 0 : std::strtol(status.c_str() + at + 6, nullptr, 10);
}

// The descriptors a run shares between the runner and the program: the
// runner's ends are -1 once closed, or where there is none.
struct Streams {
	int in[2] = {-1, -1};
	int out[2] = {-1, -1};
	int err[2] = {-1, -1};
};

// In the child: standard input as the invocation says.
void setInput(const Invocation &invocation, const std::string &folder, const Streams &streams)
{
	switch (invocation.from) {
	case Input::pipe:
	case Input::promptPaced:
	case Input::late:
	case Input::file:
		if (dup2(streams.in[0], STDIN_FILENO) < 0)
			fail("dup2 stdin");
		break;
	case Input::trickle:
	case Input::heldOpen:
		if (dup2(streams.in[0], STDIN_FILENO) < 0 || fcntl(STDIN_FILENO, F_SETFL, O_NONBLOCK) < 0)
			fail("non-blocking stdin");
		break;
	case Input::closed:
		close(STDIN_FILENO);
		break;
	case Input::directory: {
		const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
		if (fd < 0 || dup2(fd, STDIN_FILENO) < 0)
			fail("stdin directory");
		close(fd);
		break;
	}
	}
}

// Whether the stream starts full and its reader holds off for a moment.
bool heldFull(Output to)
{
	return to == Output::fullForAMoment || to == Output::fullAndBlocking;
}
bool heldFull(Error to)
{
	return to == Error::fullForAMoment || to == Error::fullAndBlocking;
}

// In the child: standard output's file, for the kinds that are one; -1 on
// a failure.
int outputFile(Output to)
{
	switch (to) {
	case Output::sizeLimit: {
		const int fd = open("out", O_WRONLY | O_CREAT | O_APPEND, 0600);
		const std::string padding(filled(), '-');
		const rlimit limit{sizeLimit, sizeLimit};
		if (fd < 0 ||
		    write(fd, padding.data(), padding.size()) != static_cast<ssize_t>(padding.size()) ||
		    setrlimit(RLIMIT_FSIZE, &limit) != 0)
			return -1;
		return fd;
	}
	case Output::file:
		return open("out", O_WRONLY | O_CREAT | O_TRUNC, 0600);
	case Output::full:
	case Output::fullUnbuffered:
		return open("/dev/full", O_WRONLY);
	case Output::sealed: {
		const int fd = memfd_create("sealed", MFD_ALLOW_SEALING);
		return fd < 0 || fcntl(fd, F_ADD_SEALS, F_SEAL_WRITE) != 0 ? -1 : fd;
	}
	default:
		return -1;
	}
}

// In the child: standard error as the invocation says.
void setErrors(const Invocation &invocation, const Streams &streams)
{
	if (dup2(streams.err[1], STDERR_FILENO) < 0)
		fail("dup2 stderr");
	if (heldFull(invocation.errorsTo) && !fillNonBlocking(STDERR_FILENO))
		fail("full stderr");
	if (invocation.errorsTo == Error::fullAndBlocking &&
	    fcntl(STDERR_FILENO, F_SETFL, fcntl(STDERR_FILENO, F_GETFL) & ~O_NONBLOCK) < 0)
		fail("full blocking stderr");
}

// In the child: standard output as the invocation says.
void setOutput(const Invocation &invocation, const Streams &streams)
{
	switch (invocation.to) {
	case Output::pipe:
	case Output::readerGone:
	case Output::readerLeaves:
		if (dup2(streams.out[1], STDOUT_FILENO) < 0)
			fail("dup2 stdout");
		break;
	case Output::fullForAMoment:
		if (dup2(streams.out[1], STDOUT_FILENO) < 0 || !fillNonBlocking(STDOUT_FILENO))
			fail("full stdout");
		break;
	case Output::fullAndBlocking:
		if (dup2(streams.out[1], STDOUT_FILENO) < 0 || !fillNonBlocking(STDOUT_FILENO) ||
		    fcntl(STDOUT_FILENO, F_SETFL, fcntl(STDOUT_FILENO, F_GETFL) & ~O_NONBLOCK) < 0)
			fail("full blocking stdout");
		break;
	case Output::sizeLimit:
	case Output::file:
	case Output::full:
	case Output::fullUnbuffered:
	case Output::sealed: {
		const int fd = outputFile(invocation.to);
		if (fd < 0 || dup2(fd, STDOUT_FILENO) < 0)
			fail("stdout's file");
		close(fd);
		break;
	}
	case Output::closed:
		close(STDOUT_FILENO);
		break;
	}
}

// The program's whole environment: the library's settings, then the
// invocation's, each of which takes the place of a library setting of the
// same name.
std::vector<std::string> environment(const Invocation &invocation, const std::string &folder)
{
	std::vector<std::string> env =
	        libraryEnv(folder + "/" + invocation.traceName, invocation.unreachable);
	for (const std::string &setting : invocation.env) {
		const std::string name = setting.substr(0, setting.find('=') + 1);
		env.erase(std::remove_if(env.begin(), env.end(),
		                         [&](const std::string &e) { return e.rfind(name, 0) == 0; }),
		          env.end());
		env.push_back(setting);
	}
	if (invocation.to == Output::fullUnbuffered) {
		// What stdbuf -o0 sets; a sanitizer runtime must not refuse the preload.
		env.emplace_back(std::string("LD_PRELOAD=") + stdbufLibrary);
		env.emplace_back("_STDBUF_O=0");
		env.emplace_back("ASAN_OPTIONS=verify_asan_link_order=0");
	}
	return env;
}

// Sets up the child and runs the program; never returns.
[[noreturn]] void child(const Invocation &invocation, const std::string &folder, const Streams &streams,
                        pid_t runner)
{
	setpgid(0, 0);
	startAsFromAShell(runner);
	if (chdir(folder.c_str()) != 0)
		fail("chdir");
	setInput(invocation, folder, streams);
	setErrors(invocation, streams);
	setOutput(invocation, streams);
	execProgram(environment(invocation, folder), invocation.args);
}

// The run's folder, with the trace and the input file that the invocation
// asks for; empty on failure.
std::string prepareFolder(const Invocation &invocation)
{
	std::string folder = freshFolder("back-ir-test");
	if (folder.empty())
		return folder;
	const std::string trace = folder + "/" + invocation.traceName;
	if (!invocation.traceBefore.empty())
		std::ofstream(trace, std::ios::binary) << invocation.traceBefore;
	std::error_code ignored;
	if (invocation.traceWriteOnly)
		std::filesystem::permissions(trace, std::filesystem::perms::owner_write, ignored);
	if (invocation.from == Input::file)
		std::ofstream(folder + "/input", std::ios::binary) << invocation.input;
	return folder;
}

// The pipes, or the input file, that the program's standard streams are
// made of. A reader that is gone before the program starts: the read end is
// closed before the fork, so that no copy of it is left anywhere.
bool openStreams(const Invocation &invocation, const std::string &folder, Streams &streams)
{
	if (pipe2(streams.out, O_CLOEXEC) != 0 || pipe2(streams.err, O_CLOEXEC) != 0)
		return false;
	if (invocation.from == Input::file) {
		streams.in[0] = open((folder + "/input").c_str(), O_RDONLY | O_CLOEXEC);
		if (streams.in[0] < 0)
			return false;
	} else if (pipe2(streams.in, O_CLOEXEC) != 0) {
		return false;
	}
	if (invocation.to == Output::readerGone) {
		close(streams.out[0]);
		streams.out[0] = -1;
	}
	if (invocation.errorsTo == Error::readerGone) {
		close(streams.err[0]);
		streams.err[0] = -1;
	}
	return true;
}

// Counts milliseconds from the start of a run.
struct Clock {
	std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
	long long ms() const
	{
		return std::chrono::duration_cast<std::chrono::milliseconds>(
		               std::chrono::steady_clock::now() - start)
		        .count();
	}
};

// How much of the input the program may have by now.
std::size_t released(const Invocation &invocation, const Clock &clock, const std::string &out)
{
	const std::string &input = invocation.input;
	switch (invocation.from) {
	case Input::trickle:
		return std::min(input.size(), static_cast<std::size_t>(clock.ms() / trickleMs) + 1);
	case Input::late:
		return clock.ms() >= lateMs ? input.size() : 0;
	case Input::heldOpen:
		return clock.ms() >= heldOpenMs ? input.size() : 0;
	case Input::promptPaced:
		break;
	default:
		return input.size();
	}
	std::size_t shown = 0;
	for (std::size_t at = 0; (at = out.find("Insert the robot address ", at)) != std::string::npos; ++at)
		++shown;
	std::size_t end = 0;
	for (; shown > 0 && end < input.size(); --shown)
		end = std::min(input.find_first_of("\n\r", end), input.size() - 1) + 1;
	return end;
}

void closeEnd(int &fd)
{
	if (fd >= 0)
		close(fd);
	fd = -1;
}

// Sends the invocation's interruption 30 ms after standard output first
// shows what it waits for; once.
struct Interruption {
	bool sent = false;
	std::chrono::steady_clock::time_point due = std::chrono::steady_clock::time_point::max();
};

void interruptWhenDue(const Invocation &invocation, pid_t pid, const Outcome &outcome,
                      Interruption &interruption)
{
	if (interruption.sent || invocation.interruptAfter.empty())
		return;
	const auto now = std::chrono::steady_clock::now();
	if (interruption.due == std::chrono::steady_clock::time_point::max() &&
	    outcome.out.find(invocation.interruptAfter) != std::string::npos)
		interruption.due = now + std::chrono::milliseconds(30);
	if (now >= interruption.due) {
		kill(pid, invocation.interruptSignal);
		interruption.sent = true;
	}
}

// Writes what the program may have of its input and has not yet; closes the
// pipe once all of it is in, unless it is to be held open.
void feed(const Invocation &invocation, std::size_t ready, std::size_t &written, int &inFd)
{
	const ssize_t n = write(inFd, invocation.input.data() + written, ready - written);
	if (n > 0)
		written += static_cast<std::size_t>(n);
	if (n < 0 && errno != EAGAIN) // the program stopped reading
		written = invocation.input.size();
	if (written == invocation.input.size() && invocation.from != Input::heldOpen)
		closeEnd(inFd);
}

// Reads what the program wrote to one of its outputs; closes the pipe at its
// end, and standard output of Output::readerLeaves once the prompts are in.
void drain(const Invocation &invocation, bool isOut, int &fd, std::string &captured)
{
	char buffer[65536];
	const ssize_t n = read(fd, buffer, sizeof buffer);
	if (n > 0)
		captured.append(buffer, static_cast<std::size_t>(n));
	if (n <= 0 || (isOut && invocation.to == Output::readerLeaves &&
	               captured.find(prompts(0, 3)) != std::string::npos))
		closeEnd(fd);
}

// Waits up to 10 ms for the run's pipes and serves those that are ready.
// A pipe left full is not read for a moment, so that the program has to
// wait until it can write. Returns false when the wait failed.
bool serve(const Invocation &invocation, const Clock &clock, Streams &streams, std::size_t &written,
           Outcome &outcome)
{
	int &inFd = streams.in[1];
	int &outFd = streams.out[0];
	int &errFd = streams.err[0];
	const std::size_t ready = released(invocation, clock, outcome.out);
	const bool unread = clock.ms() < fullForMs;
	const bool outHeld = unread && heldFull(invocation.to);
	const bool errHeld = unread && heldFull(invocation.errorsTo);
	pollfd fds[3] = {{ready > written ? inFd : -1, POLLOUT, 0},
	                 {outHeld ? -1 : outFd, POLLIN, 0},
	                 {errHeld ? -1 : errFd, POLLIN, 0}};
	if (poll(fds, 3, 10) < 0)
		return errno == EINTR;
	if (fds[0].fd >= 0 && (fds[0].revents & (POLLOUT | POLLERR | POLLHUP)) != 0)
		feed(invocation, ready, written, inFd);
	if (fds[1].fd >= 0 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0)
		drain(invocation, true, outFd, outcome.out);
	if (fds[2].fd >= 0 && (fds[2].revents & (POLLIN | POLLHUP | POLLERR)) != 0)
		drain(invocation, false, errFd, outcome.err);
	// A writer held open is closed once the program has closed its output,
	// that is, when it has ended.
	if (invocation.from == Input::heldOpen && outFd < 0 && errFd < 0)
		closeEnd(inFd);
	return true;
}

// Feeds the program its input and collects its output, sends the
// invocation's interruption, and ends the run at the time or output limit.
// Returns false when it had to end the run.
bool converse(const Invocation &invocation, pid_t pid, const Clock &clock, Streams &streams, Outcome &outcome)
{
	if (invocation.input.empty())
		closeEnd(streams.in[1]);
	if (streams.in[1] >= 0)
		fcntl(streams.in[1], F_SETFL, O_NONBLOCK);
	std::size_t written = 0;
	Interruption interruption;
	while (streams.in[1] >= 0 || streams.out[0] >= 0 || streams.err[0] >= 0) {
		if (outcome.out.size() + outcome.err.size() > captureLimit) {
			outcome.err += "\nrun: ended after 16 MiB of output";
			outcome.ended = "ended by the runner after 16 MiB of output";
			return false;
		}
		if (clock.ms() > timeoutMs) {
			// What it was still waiting for: the program to take the rest
			// of its input, or to close its output by ending.
			auto state = [](int fd) { return fd >= 0 ? "open" : "closed"; };
			outcome.ended = "ended by the runner at its " + std::to_string(timeoutMs / 1000) +
			                " s limit, with " + std::to_string(written) + " of " +
			                std::to_string(invocation.input.size()) +
			                " input bytes written, standard input " + state(streams.in[1]) +
			                ", output " + state(streams.out[0]) + ", error " +
			                state(streams.err[0]);
			return false;
		}
		interruptWhenDue(invocation, pid, outcome, interruption);
		outcome.peakKb = std::max(outcome.peakKb, peakKb(pid));
		if (!serve(invocation, clock, streams, written, outcome))
			break;
	}
	return true;
}

// Waits for the program and records how it ended and what it cost; whatever
// the run started and left behind ends with it.
void reap(pid_t pid, bool finished, const Clock &clock, Outcome &outcome)
{
	if (!finished)
		kill(-pid, SIGKILL);
	int status = 0;
	rusage usage{};
	wait4(pid, &status, 0, &usage);
	kill(-pid, SIGKILL);
	outcome.seconds = static_cast<double>(clock.ms()) / 1000.0;
	outcome.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
	                     static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
	if (!finished) {
		outcome.status = -1;
	} else if (WIFEXITED(status)) {
		outcome.status = WEXITSTATUS(status);
		outcome.ended = "exited with status " + std::to_string(outcome.status);
	} else if (WIFSIGNALED(status)) {
		outcome.status = 128 + WTERMSIG(status);
		outcome.ended = std::string("ended by signal ") + strsignal(WTERMSIG(status));
	}
}

// What the run left: the output without the runner's filler, the trace,
// what is left of an input file, and the folder's files; then the folder
// goes.
void collect(const Invocation &invocation, const std::string &folder, const Streams &streams,
             Outcome &outcome)
{
	if (heldFull(invocation.to))
		outcome.out = unfilled(outcome.out);
	if (heldFull(invocation.errorsTo))
		outcome.err = unfilled(outcome.err);
	if (invocation.to == Output::sizeLimit) {
		const std::string file = readFile(folder + "/out");
		outcome.out = file.size() >= filled() ? file.substr(filled()) : "(file too short) " + file;
		std::filesystem::remove(folder + "/out");
	}
	if (invocation.to == Output::file) {
		outcome.out = readFile(folder + "/out");
		std::filesystem::remove(folder + "/out");
	}
	if (invocation.from == Input::file) {
		// The runner's descriptor shares the program's file offset.
		const off_t at = lseek(streams.in[0], 0, SEEK_CUR);
		outcome.unread = at < 0 ? "(no offset)" : readFile(folder + "/input").substr(at);
		std::filesystem::remove(folder + "/input");
	}
	const std::string trace = folder + "/" + invocation.traceName;
	outcome.traced = std::filesystem::exists(trace);
	std::error_code ignored;
	if (invocation.traceWriteOnly)
		std::filesystem::permissions(trace, std::filesystem::perms::owner_read,
		                             std::filesystem::perm_options::add, ignored);
	outcome.trace = readFile(trace);
	for (const auto &entry : std::filesystem::directory_iterator(folder))
		outcome.files.push_back(entry.path().filename().string());
	std::sort(outcome.files.begin(), outcome.files.end());
	std::filesystem::remove_all(folder, ignored);
}

} // namespace

std::string readFile(const std::string &path)
{
	std::ifstream file(path, std::ios::binary);
	return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string freshFolder(const std::string &prefix)
{
	std::string pattern = (std::filesystem::temp_directory_path() / (prefix + ".XXXXXX")).string();
	return mkdtemp(pattern.data()) != nullptr ? pattern : std::string();
}

void startAsFromAShell(pid_t runner)
{
	// The program ends with the runner: when a test is killed at its time
	// limit, nothing of its run goes on.
	if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != runner)
		fail("death signal");
	// The program starts with every signal at its default and none blocked,
	// whatever the test runner was started with (nohup ignores SIGHUP), so
	// that the signals a row sends act as they would from a fresh shell.
	for (int signal = 1; signal < NSIG; ++signal)
		std::signal(signal, SIG_DFL);
	sigset_t none{};
	sigemptyset(&none);
	sigprocmask(SIG_SETMASK, &none, nullptr);
}

pid_t startProgram(const std::vector<std::string> &env, int in, int out, int err)
{
	const pid_t runner = getpid();
	const pid_t pid = fork();
	if (pid != 0)
		return pid;
	startAsFromAShell(runner);
	if (dup2(in, STDIN_FILENO) < 0 || dup2(out, STDOUT_FILENO) < 0 || dup2(err, STDERR_FILENO) < 0)
		fail("dup2");
	execProgram(env);
}

void execProgram(std::vector<std::string> env, const std::vector<std::string> &args)
{
	const auto pointers = [](std::vector<std::string> &strings) {
		std::vector<char *> list;
		list.reserve(strings.size() + 1);
		for (auto &s : strings)
			list.push_back(s.data());
		list.push_back(nullptr);
		return list;
	};
	std::vector<std::string> words = command();
	words.insert(words.end(), args.begin(), args.end());
	std::vector<char *> argv = pointers(words);
	std::vector<char *> envp = pointers(env);
	// The wrapper is looked up on this process's PATH, not the scrubbed one.
	execvpe(argv[0], argv.data(), envp.data());
	fail("exec");
}

Outcome run(const Invocation &invocation)
{
	std::signal(SIGPIPE, SIG_IGN);
	Outcome outcome;
	const std::string folder = prepareFolder(invocation);
	if (folder.empty()) {
		outcome.err = "mkdtemp failed";
		return outcome;
	}
	Streams streams;
	if (!openStreams(invocation, folder, streams)) {
		outcome.err = "pipe failed";
		return outcome;
	}
	const pid_t runner = getpid();
	const Clock clock;
	const pid_t pid = fork();
	if (pid == 0)
		child(invocation, folder, streams, runner);
	// The run is a process group of its own, set on both sides of the fork
	// so that it is one before either goes on.
	setpgid(pid, pid);
	closeEnd(streams.out[1]);
	closeEnd(streams.err[1]);
	if (invocation.from != Input::file)
		closeEnd(streams.in[0]);
	const bool finished = converse(invocation, pid, clock, streams, outcome);
	for (int *fd : {&streams.in[1], &streams.out[0], &streams.err[0]})
		closeEnd(*fd);
	reap(pid, finished, clock, outcome);
	collect(invocation, folder, streams, outcome);
	closeEnd(streams.in[0]);
	return outcome;
}

bool wrapped()
{
	const char *wrapper = std::getenv("BACK_IR_WRAPPER");
	return wrapper != nullptr && *wrapper != '\0';
}

std::string program()
{
	const char *chosen = std::getenv("BACK_IR_PROGRAM");
	return chosen != nullptr && *chosen != '\0' ? chosen : BACK_IR;
}

std::vector<std::string> command()
{
	std::vector<std::string> args;
	const char *wrapper = std::getenv("BACK_IR_WRAPPER");
	// Its words as sh splits a command line that has no expansions: at
	// blanks, except inside single quotes or after a backslash, so that a
	// word may hold a path with blanks or quotes.
	std::string word;
	bool inWord = false;
	bool quoted = false;
	for (const char *c = wrapper != nullptr ? wrapper : ""; *c != '\0'; ++c) {
		if (!quoted && (*c == ' ' || *c == '\t' || *c == '\n')) {
			if (inWord)
				args.push_back(word);
			word.clear();
			inWord = false;
			continue;
		}
		inWord = true;
		if (*c == '\'')
			quoted = !quoted;
		else if (!quoted && *c == '\\' && c[1] != '\0')
			word += *++c;
		else
			word += *c;
	}
	if (inWord)
		args.push_back(word);
	args.emplace_back(program());
	return args;
}

bool otherBuild()
{
	const char *chosen = std::getenv("BACK_IR_PROGRAM");
	return chosen != nullptr && *chosen != '\0';
}

bool windowsProgram()
{
	const std::string path = program();
	return path.size() > 4 && path.compare(path.size() - 4, 4, ".exe") == 0;
}

std::vector<std::string> libraryEnv(const std::string &trace, const std::string &unreachable)
{
	if (testedLibrary == Library::recorder)
		return {"RECORDER_LOG=" + trace, "RECORDER_UNREACHABLE=" + unreachable};
	std::vector<std::string> env{"TOVRIK_SIM_TRACE=" + trace, "TOVRIK_SIM_LATENCY_US=100"};
	if (!unreachable.empty())
		env.push_back("TOVRIK_SIM_OFFLINE=" + unreachable);
	return env;
}

std::string Outcome::describe() const
{
	auto show = [](const std::string &s) {
		std::string shown;
		for (unsigned char c : s.substr(0, 2000)) {
			if (c == '\n')
				shown += "\\n\n      ";
			else if (c == '\r')
				shown += "\\r";
			else if (c < 0x20 || c >= 0x7f) {
				char hex[8];
				std::snprintf(hex, sizeof hex, "\\x%02x", c);
				shown += hex;
			} else
				shown += static_cast<char>(c);
		}
		return shown + (s.size() > 2000 ? "..." : "");
	};
	std::ostringstream text;
	text << "captured: status " << status << " after " << seconds << " s, peak " << peakKb << " KiB\n"
	     << "  how it ended: " << (ended.empty() ? "unknown" : ended) << "\n"
	     << "  stdout: " << show(out) << "\n"
	     << "  stderr: " << show(err) << "\n"
	     << "  trace" << (traced ? "" : " (none)") << ": " << show(trace) << "\n";
	return text.str();
}

std::string prompt(unsigned k)
{
	return "\r\nInsert the robot address " + std::to_string(k) + ": ";
}

std::string prompts(unsigned from, unsigned to)
{
	std::string text;
	for (unsigned k = from; k <= to; ++k)
		text += prompt(k);
	return text;
}

std::string failure(std::int32_t address)
{
	return "cannot reach robot " + std::to_string(address) + "\r\n";
}

std::string rejected(const std::string &quoted)
{
	return "back-ir: " + quoted +
	       " is not a robot address: "
	       "expected a decimal integer from -2147483648 to 2147483647\n";
}

std::string rejectedCut(const std::string &quoted, std::size_t bytes)
{
	return "back-ir: '" + quoted + "...' (" + std::to_string(bytes) +
	       " bytes) is not a robot address: "
	       "expected a decimal integer from -2147483648 to 2147483647\n";
}

std::string ended(unsigned entered)
{
	return "back-ir: input ended after " + std::to_string(entered) +
	       " of 4 robot addresses; nothing was sent to the robots\n";
}

std::string unreadable(const std::string &reason)
{
	return "back-ir: cannot read standard input: " + reason +
	       "; 0 of 4 robot addresses entered, nothing was sent to the robots\n";
}

std::string calls(const std::vector<std::int32_t> &addresses, const std::vector<std::int32_t> &unreachable,
                  Library library)
{
	std::string list;
	for (std::size_t i = 0; i < addresses.size(); ++i)
		list += (library == Library::simulator && i > 0 ? ", " : " ") + std::to_string(addresses[i]);
	const std::string count = std::to_string(addresses.size());
	if (library == Library::recorder) {
		std::string text = "open " + count + ":" + list + "\n";
		for (const std::int32_t a : addresses)
			text += "ir " + std::to_string(a) + "\nwait " + std::to_string(a) + " 100000\n";
		return text + "close " + count + ":" + list + "\n";
	}
	std::string text = "startCommunication([" + list.substr(1) + "], " + count + ")\n";
	for (const std::int32_t a : addresses) {
		const bool fails = std::find(unreachable.begin(), unreachable.end(), a) != unreachable.end();
		text += "turnOnBackIR(" + std::to_string(a) + ")\n";
		text += "waitForUpdate(" + std::to_string(a) + ", 100000) -> " + (fails ? "1" : "0") + "\n";
	}
	return text + "stopCommunication()\n";
}

} // namespace backir
