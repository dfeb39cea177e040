// Start-up time, peak memory and idle wake-ups of a window program, side by
// side with a floor program (a minimal window of the same toolkit), on the X
// server that $DISPLAY names.
//
//   qorvane_startup_bench <program> <floor-program> [runs]
//       [--program-title TITLE]  (default "Qorvane")
//       [--floor-title TITLE]    (default "Minimal")
//       [--idle-seconds N]       (default 60)
//       [--timeout SECONDS]      (default 15: how long a window may take to show)
//
// Start-up: from just before posix_spawn() to the MapNotify of the program's
// top-level window, seen through SubstructureNotify on the root window (with
// no window manager, top-level windows are the root's children). Peak memory:
// after one second of running, VmHWM and VmRSS from /proc/<pid>/status, then
// the window is asked to close (WM_DELETE_WINDOW) and the process reaped with
// wait4() for ru_maxrss (never below this benchmark's own RSS at the spawn,
// whose memory the child shares until its exec; this benchmark stays far
// below a Qt program's). Wake-ups: context switches of every thread of the
// untouched program over the idle window, from /proc/<pid>/task/*/status.
//
// Prints figures and verdicts and exits 0 whatever it measures; non-zero only
// when it cannot measure: no X server, or a program that never shows.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xproto.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using Seconds = std::chrono::duration<double>;

constexpr int kDefaultRuns = 10;
constexpr double kTargetRatio = 1.2;
constexpr auto kRunning = std::chrono::seconds(1);  // shown -> memory sample
constexpr auto kSettle = std::chrono::seconds(2);   // shown -> idle window starts
constexpr auto kCloseGrace = std::chrono::seconds(5);
constexpr auto kTermGrace = std::chrono::seconds(3);
constexpr auto kBetweenRuns = std::chrono::milliseconds(200);

double Milliseconds(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double Minimum(const std::vector<double>& values) {
  return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

// ---------------------------------------------------------------------------
// /proc

std::optional<std::string> ReadWholeFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The numeric fields of a /proc status file ("VmHWM:  1234 kB" -> 1234).
std::map<std::string, long> ReadStatus(const std::string& path) {
  std::map<std::string, long> fields;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    const auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    char* end = nullptr;
    const char* value = line.c_str() + colon + 1;
    errno = 0;
    const long number = std::strtol(value, &end, 10);
    if (end != value && errno == 0) fields[line.substr(0, colon)] = number;
  }
  return fields;
}

struct ThreadCounts {
  std::string name;
  long voluntary = 0;
  long involuntary = 0;
};

// Every thread of `pid` with its context switch counters, by thread id.
std::map<pid_t, ThreadCounts> SampleThreads(pid_t pid) {
  std::map<pid_t, ThreadCounts> threads;
  const std::string task = "/proc/" + std::to_string(pid) + "/task";
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(task, error)) {
    const std::string tidText = entry.path().filename().string();
    const pid_t tid = static_cast<pid_t>(std::strtol(tidText.c_str(), nullptr, 10));
    if (tid <= 0) continue;
    const auto status = ReadStatus(entry.path().string() + "/status");
    const auto voluntary = status.find("voluntary_ctxt_switches");
    const auto involuntary = status.find("nonvoluntary_ctxt_switches");
    if (voluntary == status.end() || involuntary == status.end()) continue;  // just ended
    ThreadCounts counts;
    counts.name = ReadWholeFile(entry.path().string() + "/comm").value_or("?");
    while (!counts.name.empty() && counts.name.back() == '\n') counts.name.pop_back();
    counts.voluntary = voluntary->second;
    counts.involuntary = involuntary->second;
    threads[tid] = counts;
  }
  return threads;
}

// CPU time so far of the live threads of `pid`, in milliseconds, from the
// scheduler's nanosecond counters (threads that have already ended are not
// in it).
double ThreadsCpuMilliseconds(pid_t pid) {
  double total = 0;
  const std::string task = "/proc/" + std::to_string(pid) + "/task";
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(task, error)) {
    std::ifstream in(entry.path().string() + "/schedstat");
    double nanoseconds = 0;
    if (in >> nanoseconds) total += nanoseconds / 1e6;
  }
  return total;
}

// ---------------------------------------------------------------------------
// Processes

struct Ended {
  int status = 0;
  rusage usage{};
  std::string how;  // how it was ended
};

std::string DescribeStatus(int status) {
  if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return std::string("signal ") + strsignal(WTERMSIG(status));
  return "status " + std::to_string(status);
}

class Child {
 public:
  Child() = default;
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;
  ~Child() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  // Starts `path` with no arguments; its output goes to `log`.
  bool Start(const std::string& path, const std::string& log) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.c_str(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    std::vector<char> name(path.begin(), path.end());
    name.push_back('\0');
    char* argv[] = {name.data(), nullptr};
    const int error = posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
      std::fprintf(stderr, "cannot start %s: %s\n", path.c_str(), std::strerror(error));
      pid_ = -1;
      return false;
    }
    return true;
  }

  pid_t pid() const { return pid_; }

  // Reaps the process if it has ended, without waiting.
  std::optional<Ended> Poll() {
    Ended ended;
    const pid_t got = wait4(pid_, &ended.status, WNOHANG, &ended.usage);
    if (got != pid_) return std::nullopt;
    pid_ = -1;
    return ended;
  }

  std::optional<Ended> WaitUntil(Clock::time_point deadline) {
    for (;;) {
      if (auto ended = Poll()) return ended;
      if (Clock::now() >= deadline) return std::nullopt;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }

  // Ends the process: `ask` (the close request) first, then SIGTERM, then
  // SIGKILL, each after a grace period; reaps it.
  template <typename Ask>
  Ended End(Ask ask) {
    if (ask()) {
      if (auto ended = WaitUntil(Clock::now() + kCloseGrace)) {
        ended->how = "closed (WM_DELETE_WINDOW)";
        return *ended;
      }
    }
    kill(pid_, SIGTERM);
    if (auto ended = WaitUntil(Clock::now() + kTermGrace)) {
      ended->how = "SIGTERM";
      return *ended;
    }
    kill(pid_, SIGKILL);
    Ended ended;
    wait4(pid_, &ended.status, 0, &ended.usage);
    pid_ = -1;
    ended.how = "SIGKILL";
    return ended;
  }

 private:
  pid_t pid_ = -1;
};

// ---------------------------------------------------------------------------
// The X server

struct Mapped {
  xcb_window_t window = XCB_NONE;
  Clock::time_point when;
};

class XServer {
 public:
  XServer() = default;
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;
  ~XServer() {
    if (connection_ != nullptr) xcb_disconnect(connection_);
  }

  bool Open() {
    int screenNumber = 0;
    connection_ = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection_) != 0) {
      std::fprintf(stderr, "cannot connect to the X server (DISPLAY=%s)\n",
                   std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "");
      return false;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection_));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i) xcb_screen_next(&screens);
    if (screens.rem == 0) return false;
    root_ = screens.data->root;

    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_generic_error_t* error = xcb_request_check(
        connection_,
        xcb_change_window_attributes_checked(connection_, root_, XCB_CW_EVENT_MASK, &mask));
    if (error != nullptr) {
      std::fprintf(stderr, "cannot watch the root window (X error %d)\n", error->error_code);
      std::free(error);
      return false;
    }
    netWmName_ = Atom("_NET_WM_NAME");
    netWmPid_ = Atom("_NET_WM_PID");
    wmProtocols_ = Atom("WM_PROTOCOLS");
    wmDeleteWindow_ = Atom("WM_DELETE_WINDOW");
    return true;
  }

  // Throws away what has been received so far.
  void Discard() {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) std::free(event);
  }

  // Waits for the mapping of a top-level window titled `title` that `child`
  // does not disown by its _NET_WM_PID; gives up at `deadline` or when the
  // child ends. `seen` collects the titles of other windows mapped meanwhile.
  std::optional<Mapped> WaitForMap(const std::string& title, Child& child,
                                   Clock::time_point deadline, std::vector<std::string>& seen,
                                   std::optional<Ended>& died) {
    const int fd = xcb_get_file_descriptor(connection_);
    for (;;) {
      while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
        const Clock::time_point when = Clock::now();
        std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> owned(event, &std::free);
        if ((event->response_type & 0x7f) != XCB_MAP_NOTIFY) continue;
        const auto* map = reinterpret_cast<const xcb_map_notify_event_t*>(event);
        if (map->event != root_ || map->override_redirect != 0) continue;
        const std::string name = Title(map->window);
        const std::optional<std::uint32_t> owner = Cardinal(map->window, netWmPid_);
        if (name == title && (!owner || *owner == static_cast<std::uint32_t>(child.pid()))) {
          return Mapped{map->window, when};
        }
        seen.push_back(name);
      }
      if (xcb_connection_has_error(connection_) != 0) return std::nullopt;
      if ((died = child.Poll())) return std::nullopt;
      const auto left = deadline - Clock::now();
      if (left <= Clock::duration::zero()) return std::nullopt;
      // Short slices, so that a program that dies is noticed soon; an event
      // ends the poll at once.
      const int slice = static_cast<int>(std::min<double>(Milliseconds(left) + 1, 50));
      pollfd wait{fd, POLLIN, 0};
      poll(&wait, 1, slice);
    }
  }

  // Keeps the connection drained until `until`.
  void IdleUntil(Clock::time_point until) {
    const int fd = xcb_get_file_descriptor(connection_);
    for (;;) {
      Discard();
      const auto left = until - Clock::now();
      if (left <= Clock::duration::zero()) return;
      pollfd wait{fd, POLLIN, 0};
      poll(&wait, 1, static_cast<int>(Milliseconds(left)) + 1);
    }
  }

  // Asks the window to close as a window manager's close button would.
  bool RequestClose(xcb_window_t window) {
    if (wmProtocols_ == XCB_NONE || wmDeleteWindow_ == XCB_NONE) return false;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = wmProtocols_;
    message.data.data32[0] = wmDeleteWindow_;
    message.data.data32[1] = XCB_CURRENT_TIME;
    static_assert(sizeof message == 32);
    xcb_generic_error_t* error = xcb_request_check(
        connection_, xcb_send_event_checked(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT,
                                            reinterpret_cast<const char*>(&message)));
    if (error != nullptr) {
      std::free(error);
      return false;
    }
    return true;
  }

 private:
  xcb_atom_t Atom(const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection_,
        xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
        nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : XCB_NONE;
    std::free(reply);
    return atom;
  }

  std::optional<std::string> Property(xcb_window_t window, xcb_atom_t property) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection_,
        xcb_get_property(connection_, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
        nullptr);
    if (reply == nullptr) return std::nullopt;
    std::optional<std::string> value;
    if (reply->type != XCB_NONE) {
      const char* bytes = static_cast<const char*>(xcb_get_property_value(reply));
      const int length = xcb_get_property_value_length(reply);
      value = std::string(bytes, static_cast<std::size_t>(std::max(length, 0)));
    }
    std::free(reply);
    return value;
  }

  std::optional<std::uint32_t> Cardinal(xcb_window_t window, xcb_atom_t property) {
    if (property == XCB_NONE) return std::nullopt;
    const std::optional<std::string> bytes = Property(window, property);
    if (!bytes || bytes->size() < 4) return std::nullopt;
    std::uint32_t value = 0;
    std::memcpy(&value, bytes->data(), 4);
    return value;
  }

  // The title as EWMH gives it (UTF-8), else as ICCCM does.
  std::string Title(xcb_window_t window) {
    if (netWmName_ != XCB_NONE) {
      if (auto name = Property(window, netWmName_); name && !name->empty()) return *name;
    }
    return Property(window, XCB_ATOM_WM_NAME).value_or("");
  }

  xcb_connection_t* connection_ = nullptr;
  xcb_window_t root_ = XCB_NONE;
  xcb_atom_t netWmName_ = XCB_NONE;
  xcb_atom_t netWmPid_ = XCB_NONE;
  xcb_atom_t wmProtocols_ = XCB_NONE;
  xcb_atom_t wmDeleteWindow_ = XCB_NONE;
};

// ---------------------------------------------------------------------------
// One program

struct Subject {
  std::string label;  // "program" or "floor"
  std::string path;
  std::string title;
  std::vector<double> startupMs;
  std::vector<double> maxRssKiB;     // ru_maxrss
  std::vector<double> hwmKiB;        // VmHWM before the close
  std::vector<double> rssKiB;        // VmRSS before the close
  std::vector<double> cpuShownMs;    // CPU time of the live threads when shown
  std::vector<double> cpuRunningMs;  // the same 1 s later
  std::vector<double> cpuMs;         // user + system time of the whole run
  std::map<std::string, int> endings;
  int failures = 0;
};

struct Settings {
  int runs = kDefaultRuns;
  int idleSeconds = 60;  // a whole minute: the program's ticks differ by the clock's second
  double timeoutSeconds = 15;
  std::string log;
};

void PrintLogTail(const std::string& log) {
  const std::string text = ReadWholeFile(log).value_or("");
  const std::size_t from = text.size() > 2000 ? text.size() - 2000 : 0;
  if (!text.empty()) std::fprintf(stderr, "  its output (tail):\n%s\n", text.c_str() + from);
}

// Starts the program and waits for its window; nullopt (with the reason
// printed) when it does not show.
std::optional<Mapped> Launch(XServer& x, const Subject& subject, const Settings& settings,
                             Child& child, Clock::time_point& started) {
  x.Discard();
  started = Clock::now();
  if (!child.Start(subject.path, settings.log)) return std::nullopt;
  std::vector<std::string> seen;
  std::optional<Ended> died;
  const auto deadline =
      started + std::chrono::duration_cast<Clock::duration>(Seconds(settings.timeoutSeconds));
  std::optional<Mapped> mapped = x.WaitForMap(subject.title, child, deadline, seen, died);
  if (!mapped) {
    if (died) {
      std::fprintf(stderr, "%s ended before its window showed (%s)\n", subject.path.c_str(),
                   DescribeStatus(died->status).c_str());
    } else {
      std::fprintf(stderr, "no window titled \"%s\" within %.0f s from %s\n", subject.title.c_str(),
                   settings.timeoutSeconds, subject.path.c_str());
    }
    for (const std::string& name : seen)
      std::fprintf(stderr, "  mapped meanwhile: \"%s\"\n", name.c_str());
    PrintLogTail(settings.log);
  }
  return mapped;
}

double CpuMilliseconds(const rusage& usage) {
  const auto ms = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
  };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// One start-up and memory run; false when the program did not show.
bool MeasureOnce(XServer& x, Subject& subject, const Settings& settings, bool record) {
  // The X server tears the previous client down after it has been reaped.
  x.IdleUntil(Clock::now() + kBetweenRuns);
  Child child;
  Clock::time_point started;
  const std::optional<Mapped> mapped = Launch(x, subject, settings, child, started);
  if (!mapped) {
    ++subject.failures;
    return false;
  }
  const double startup = Milliseconds(mapped->when - started);
  const double cpuShown = ThreadsCpuMilliseconds(child.pid());
  x.IdleUntil(mapped->when + kRunning);
  const auto status = ReadStatus("/proc/" + std::to_string(child.pid()) + "/status");
  const double cpuRunning = ThreadsCpuMilliseconds(child.pid());
  const Ended ended = child.End([&] { return x.RequestClose(mapped->window); });
  if (!record) return true;
  subject.startupMs.push_back(startup);
  subject.maxRssKiB.push_back(static_cast<double>(ended.usage.ru_maxrss));
  const auto field = [&](const char* name) {
    const auto found = status.find(name);
    return found == status.end() ? 0.0 : static_cast<double>(found->second);
  };
  subject.hwmKiB.push_back(field("VmHWM"));
  subject.rssKiB.push_back(field("VmRSS"));
  subject.cpuShownMs.push_back(cpuShown);
  subject.cpuRunningMs.push_back(cpuRunning);
  subject.cpuMs.push_back(CpuMilliseconds(ended.usage));
  ++subject.endings[ended.how + ", " + DescribeStatus(ended.status)];
  return true;
}

// ---------------------------------------------------------------------------
// Idle wake-ups

struct ThreadRate {
  pid_t tid = 0;
  std::string name;
  double voluntary = 0;  // per second
  double involuntary = 0;
  double total() const { return voluntary + involuntary; }
  std::string note;
};

struct IdleResult {
  bool measured = false;
  double seconds = 0;
  std::vector<ThreadRate> threads;
  struct Second {
    int clockSecond = 0;  // the local clock's second at its end
    long main = 0;        // the main thread's switches in it
    long all = 0;         // every thread's
  };
  std::vector<Second> perSecond;
  double total = 0;
};

IdleResult MeasureIdle(XServer& x, const Subject& subject, const Settings& settings) {
  IdleResult result;
  Child child;
  Clock::time_point started;
  const std::optional<Mapped> mapped = Launch(x, subject, settings, child, started);
  if (!mapped) return result;
  const pid_t pid = child.pid();
  x.IdleUntil(mapped->when + kSettle);

  const Clock::time_point from = Clock::now();
  const std::map<pid_t, ThreadCounts> first = SampleThreads(pid);
  std::map<pid_t, ThreadCounts> last = first;
  std::map<pid_t, ThreadCounts> latest = first;  // the last sample each thread was seen in
  for (int second = 1; second <= settings.idleSeconds; ++second) {
    x.IdleUntil(from + std::chrono::seconds(second));
    std::map<pid_t, ThreadCounts> now = SampleThreads(pid);
    IdleResult::Second sample;
    const std::time_t wall = std::time(nullptr);
    std::tm local{};
    localtime_r(&wall, &local);
    sample.clockSecond = local.tm_sec;
    for (const auto& [tid, counts] : now) {
      const auto before = last.find(tid);
      const long switches =
          counts.voluntary + counts.involuntary -
          (before == last.end() ? 0 : before->second.voluntary + before->second.involuntary);
      sample.all += switches;
      if (tid == pid) sample.main = switches;
    }
    result.perSecond.push_back(sample);
    for (const auto& [tid, counts] : now) latest[tid] = counts;
    last = std::move(now);
  }
  const Clock::time_point to = Clock::now();
  child.End([&] { return x.RequestClose(mapped->window); });

  result.seconds = Seconds(to - from).count();
  for (const auto& [tid, counts] : latest) {
    const auto before = first.find(tid);
    ThreadRate rate;
    rate.tid = tid;
    rate.name = counts.name;
    const long voluntary0 = before == first.end() ? 0 : before->second.voluntary;
    const long involuntary0 = before == first.end() ? 0 : before->second.involuntary;
    rate.voluntary = static_cast<double>(counts.voluntary - voluntary0) / result.seconds;
    rate.involuntary = static_cast<double>(counts.involuntary - involuntary0) / result.seconds;
    if (before == first.end()) rate.note = "started during the window";
    if (last.find(tid) == last.end()) rate.note = "ended during the window";
    if (tid == pid) rate.note = rate.note.empty() ? "main thread" : "main thread, " + rate.note;
    result.total += rate.total();
    result.threads.push_back(rate);
  }
  result.measured = true;
  return result;
}

// ---------------------------------------------------------------------------
// Report

void PrintSubject(const Subject& subject) {
  std::printf("  %-8s %s (window \"%s\"): %zu runs", subject.label.c_str(), subject.path.c_str(),
              subject.title.c_str(), subject.startupMs.size());
  if (subject.failures > 0) std::printf(", %d did not show", subject.failures);
  std::printf("\n");
  std::printf("    start-up to mapped   median %8.1f ms   min %8.1f ms   max %8.1f ms\n",
              Median(subject.startupMs), Minimum(subject.startupMs),
              subject.startupMs.empty()
                  ? 0.0
                  : *std::max_element(subject.startupMs.begin(), subject.startupMs.end()));
  std::printf("    peak RSS (ru_maxrss) median %8.1f MiB  min %8.1f MiB\n",
              Median(subject.maxRssKiB) / 1024, Minimum(subject.maxRssKiB) / 1024);
  std::printf("    VmHWM after 1 s      median %8.1f MiB   VmRSS median %8.1f MiB\n",
              Median(subject.hwmKiB) / 1024, Median(subject.rssKiB) / 1024);
  std::printf("    CPU time when shown  median %8.1f ms   1 s later %8.1f ms (live threads)\n",
              Median(subject.cpuShownMs), Median(subject.cpuRunningMs));
  std::printf("    CPU time per run     median %8.1f ms (user + system, start to exit)\n",
              Median(subject.cpuMs));
  for (const auto& [how, count] : subject.endings) {
    std::printf("    ended: %s x%d\n", how.c_str(), count);
    if (!how.ends_with("exit 0")) {
      std::printf("    note: not a clean exit; ru_maxrss covers the run up to the failure\n");
    }
  }
}

const char* Verdict(bool met) { return met ? "MET" : "MISSED"; }

void PrintIdle(const Subject& subject, const IdleResult& idle) {
  std::printf("  %-8s %s\n", subject.label.c_str(), subject.path.c_str());
  if (!idle.measured) {
    std::printf("    not measured: the window did not show\n");
    return;
  }
  std::printf("    over %.1f s, %zu threads, %.2f wake-ups/s in all\n", idle.seconds,
              idle.threads.size(), idle.total);
  std::printf("    %8s  %-16s %10s %10s %10s\n", "tid", "thread", "volunt./s", "involunt./s",
              "total/s");
  for (const ThreadRate& thread : idle.threads) {
    std::printf("    %8d  %-16s %10.2f %10.2f %10.2f  %s\n", static_cast<int>(thread.tid),
                thread.name.c_str(), thread.voluntary, thread.involuntary, thread.total(),
                thread.note.c_str());
  }
  // The program's work per tick can depend on the time, so each second is
  // shown with the clock second it ended at.
  std::printf("    second by second, as clock second: main thread/all threads\n");
  for (std::size_t i = 0; i < idle.perSecond.size(); ++i) {
    const IdleResult::Second& second = idle.perSecond[i];
    std::printf("%s:%02d %ld/%ld", i % 10 == 0 ? "     " : "  ", second.clockSecond, second.main,
                second.all);
    if (i % 10 == 9 || i + 1 == idle.perSecond.size()) std::printf("\n");
  }
}

int Usage(const char* self) {
  std::fprintf(stderr,
               "usage: %s <program> <floor-program> [runs] [--program-title T]"
               " [--floor-title T] [--idle-seconds N] [--timeout S]\n",
               self);
  return 2;
}

}  // namespace

int main(int argc, char* argv[]) {
  Settings settings;
  Subject program;
  program.label = "program";
  program.title = "Qorvane";
  Subject floor;
  floor.label = "floor";
  floor.title = "Minimal";
  std::vector<std::string> positional;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    const bool hasValue = i + 1 < argc;
    if (argument == "--program-title" && hasValue) {
      program.title = argv[++i];
    } else if (argument == "--floor-title" && hasValue) {
      floor.title = argv[++i];
    } else if (argument == "--idle-seconds" && hasValue) {
      settings.idleSeconds = std::max(1, std::atoi(argv[++i]));
    } else if (argument == "--timeout" && hasValue) {
      settings.timeoutSeconds = std::max(1.0, std::atof(argv[++i]));
    } else if (argument.starts_with("--")) {
      return Usage(argv[0]);
    } else {
      positional.push_back(argument);
    }
  }
  if (positional.size() < 2 || positional.size() > 3) return Usage(argv[0]);
  program.path = positional[0];
  floor.path = positional[1];
  if (positional.size() == 3) settings.runs = std::max(1, std::atoi(positional[2].c_str()));
  for (const Subject* subject : {&program, &floor}) {
    if (access(subject->path.c_str(), X_OK) != 0) {
      std::fprintf(stderr, "not an executable: %s\n", subject->path.c_str());
      return 2;
    }
  }

  char logName[] = "/tmp/qorvane-startup-bench-XXXXXX";
  const int logFd = mkstemp(logName);
  if (logFd < 0) {
    std::perror("mkstemp");
    return 2;
  }
  close(logFd);
  settings.log = logName;
  struct LogRemover {
    std::string path;
    ~LogRemover() { unlink(path.c_str()); }
  } logRemover{logName};

  XServer x;
  if (!x.Open()) return 2;

  std::printf("Start-up, peak memory and idle wake-ups on DISPLAY=%s\n",
              std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "");
  std::printf(
      "%d runs each, alternating (program first in even rounds, floor first in"
      " odd ones), after one warm-up run each (not counted)\n\n",
      settings.runs);
  std::fflush(stdout);

  // The warm-up runs fill the page cache, so the counted runs compare the
  // programs rather than the disk.
  for (Subject* subject : {&program, &floor}) {
    if (!MeasureOnce(x, *subject, settings, false)) return 1;
    subject->failures = 0;
  }
  // Alternating, and in the order program-floor, floor-program, ... so that
  // neither program always runs right after the other one's teardown.
  for (int run = 0; run < settings.runs; ++run) {
    Subject& first = run % 2 == 0 ? program : floor;
    Subject& second = run % 2 == 0 ? floor : program;
    MeasureOnce(x, first, settings, true);
    MeasureOnce(x, second, settings, true);
  }
  if (program.startupMs.empty() || floor.startupMs.empty()) {
    std::fprintf(stderr, "no run showed a window: nothing to report\n");
    return 1;
  }

  std::printf("Start-up (spawn to MapNotify of the top-level window) and peak memory\n");
  PrintSubject(program);
  PrintSubject(floor);

  const double startupRatio = Median(program.startupMs) / Median(floor.startupMs);
  const double startupMinRatio = Minimum(program.startupMs) / Minimum(floor.startupMs);
  const double rssRatio = Median(program.maxRssKiB) / Median(floor.maxRssKiB);
  const double hwmRatio = Median(program.hwmKiB) / Median(floor.hwmKiB);
  std::printf("\nRatios program/floor\n");
  std::printf("  start-up  median %.2f   min %.2f\n", startupRatio, startupMinRatio);
  std::printf("  peak RSS  ru_maxrss median %.2f   VmHWM median %.2f\n", rssRatio, hwmRatio);
  std::printf("\nVerdicts (target: at most %.1f times the floor)\n", kTargetRatio);
  std::printf("  start-up:    %.2f x floor (%+.1f ms)  %s\n", startupRatio,
              Median(program.startupMs) - Median(floor.startupMs),
              Verdict(startupRatio <= kTargetRatio));
  std::printf("  peak memory: %.2f x floor (%+.1f MiB)  %s\n", rssRatio,
              (Median(program.maxRssKiB) - Median(floor.maxRssKiB)) / 1024,
              Verdict(rssRatio <= kTargetRatio));
  std::fflush(stdout);

  std::printf(
      "\nWake-ups while idle (context switches, voluntary + involuntary, of the"
      " untouched window, from %lld s after it showed)\n",
      static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(kSettle).count()));
  std::fflush(stdout);
  const IdleResult programIdle = MeasureIdle(x, program, settings);
  const IdleResult floorIdle = MeasureIdle(x, floor, settings);
  PrintIdle(program, programIdle);
  PrintIdle(floor, floorIdle);

  std::printf("\nVerdict on wake-ups (target: the program wakes once a second and no more)\n");
  if (!programIdle.measured) {
    std::printf("  not measured\n");
    return 0;
  }
  double mainRate = 0;
  double otherRate = 0;
  std::string others;
  for (const ThreadRate& thread : programIdle.threads) {
    if (thread.note.starts_with("main")) {
      mainRate = thread.total();
    } else {
      otherRate += thread.total();
      if (thread.total() >= 0.05) {
        char part[96];
        std::snprintf(part, sizeof part, "%s%s %.2f/s", others.empty() ? "" : ", ",
                      thread.name.c_str(), thread.total());
        others += part;
      }
    }
  }
  const bool mainAboutOnce = mainRate >= 0.75 && mainRate <= 1.25;
  std::printf("  main thread: %.2f/s, %s\n", mainRate,
              mainAboutOnce
                  ? "about once a second"
                  : (mainRate > 1.25 ? "more than once a second" : "less than once a second"));
  std::printf("  other threads: %.2f/s in all%s%s\n", otherRate, others.empty() ? "" : ": ",
              others.c_str());
  std::printf("  whole program: %.2f/s  %s\n", programIdle.total,
              Verdict(mainAboutOnce && programIdle.total <= 1.25));
  if (floorIdle.measured) {
    std::printf("  floor for comparison: %.2f/s in all\n", floorIdle.total);
  }
  return 0;
}
