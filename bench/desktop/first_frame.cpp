// Times a program from its start until its window first shows a frame.
// It watches the X server for a new top-level window, and once that window
// is mapped, for the first drawing into it (the X DAMAGE extension): that is
// the moment a player sees the window. Then it ends the program and prints
// two numbers, the wall-clock milliseconds until then and the program's own
// CPU milliseconds (user and system, all threads), e.g. "212.4 305.0".
//
//     first_frame [--timeout SECONDS] COMMAND [ARGUMENT ...]
//
// Exit status 0 with the figures, 1 when no frame came within the time-out
// (10 s) or the program could not be started, 2 for a usage error.
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>

namespace {

double NowMs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

double CpuMs(const rusage& usage) {
    auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

pid_t Launch(char** argv) {
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[0], argv);
        std::fprintf(stderr, "first_frame: cannot start %s: %s\n", argv[0], std::strerror(errno));
        _exit(127);
    }
    return child;
}

// Windows come and go (toolkits make short-lived ones to probe the GL); a
// request about one already gone is simply of no interest.
int IgnoreError(Display*, XErrorEvent*) { return 0; }

struct Watch {
    Display* display = nullptr;
    int damageEvent = 0;
    std::set<Window> created;  // top-level windows, damage watched from creation
    std::set<Window> mapped;
};

// True once a mapped top-level window has been drawn into.
bool HandleEvent(Watch& watch, const XEvent& event) {
    if (event.type == CreateNotify) {
        watch.created.insert(event.xcreatewindow.window);
        XDamageCreate(watch.display, event.xcreatewindow.window, XDamageReportNonEmpty);
        return false;
    }
    if (event.type == MapNotify) {
        if (watch.created.count(event.xmap.window) != 0) watch.mapped.insert(event.xmap.window);
        return false;
    }
    if (event.type == watch.damageEvent + XDamageNotify) {
        const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
        XDamageSubtract(watch.display, damage.damage, None, None);
        return watch.mapped.count(damage.drawable) != 0;
    }
    return false;
}

// Waits for the first frame; false on time-out or when the program ends first.
bool WaitForFirstFrame(Watch& watch, pid_t child, double deadline) {
    const int fd = ConnectionNumber(watch.display);
    while (NowMs() < deadline) {
        while (XPending(watch.display) > 0) {
            XEvent event;
            XNextEvent(watch.display, &event);
            if (HandleEvent(watch, event)) return true;
        }
        if (waitpid(child, nullptr, WNOHANG) == child) return false;
        pollfd wait{fd, POLLIN, 0};
        poll(&wait, 1, 5);
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    double timeoutSeconds = 10.0;
    int first = 1;
    if (argc > 2 && std::strcmp(argv[1], "--timeout") == 0) {
        timeoutSeconds = std::atof(argv[2]);
        first = 3;
    }
    if (first >= argc) {
        std::fprintf(stderr, "usage: first_frame [--timeout SECONDS] COMMAND [ARGUMENT ...]\n");
        return 2;
    }
    Watch watch;
    watch.display = XOpenDisplay(nullptr);
    int damageError = 0;
    if (watch.display == nullptr) {
        std::fprintf(stderr, "first_frame: cannot open the X display\n");
        return 1;
    }
    if (!XDamageQueryExtension(watch.display, &watch.damageEvent, &damageError)) {
        std::fprintf(stderr, "first_frame: the X server has no DAMAGE extension\n");
        return 1;
    }
    XSetErrorHandler(IgnoreError);
    XSelectInput(watch.display, DefaultRootWindow(watch.display), SubstructureNotifyMask);
    XSync(watch.display, False);

    const double start = NowMs();
    const pid_t child = Launch(argv + first);
    const bool shown = child > 0 && WaitForFirstFrame(watch, child, start + timeoutSeconds * 1e3);
    const double wall = NowMs() - start;
    if (child > 0) kill(child, SIGKILL);
    int status = 0;
    rusage usage{};
    if (child > 0) wait4(child, &status, 0, &usage);
    XCloseDisplay(watch.display);
    if (!shown) {
        std::fprintf(stderr, "first_frame: %s showed no frame\n", argv[first]);
        return 1;
    }
    std::printf("%.1f %.1f\n", wall, CpuMs(usage));
    return 0;
}
