// Whole-process cost of glyphsmithy-cli beside ImageMagick's convert, measured in one run.
//
// Every command runs as its own process, the runs of all commands interleaved so that a change in
// machine load touches each alike. Printed: the median CPU time (user + system), wall time and
// peak resident memory of each, then the ratios we hold ourselves to:
//   - ICO export of a 512 x 512 page (7 sizes) against convert making the same 7 sizes:
//     CPU at most 0.5x, peak memory at most 1x;
//   - `info` of a 16 x 16 picture against `--version`: at most 2x. `--version` is answered by the
//     launcher, which never loads Qt, so `info` is also given against the engine's own start
//     (`glyphsmithy-cli-engine --version`: Qt's libraries loaded, nothing else) and against an
//     empty program that starts a QCoreApplication with Qt Gui loaded, the floor of any command.
// Peak memory is also given above each program's own floor (the same export of a 16 x 16
// picture) and above the empty Qt Gui program, which is what the work itself costs. Processes are
// started with posix_spawn from this small program: a fork of a large parent would lend its own
// peak to every child.
//
// Usage: cli_vs_imagemagick [RUNS]
// GLYPH_CONVERT names convert when it is not on PATH; GLYPH_BENCH_CLI names another build of
// the command line (an older one), measured in the same run beside ours as "base".
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Sample {
  double cpuMs = 0, wallMs = 0, peakKiB = 0;
};

Sample RunOnce(const std::vector<std::string>& args, const fs::path& cwd) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", 1, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", 1, 0);
  const fs::path here = fs::current_path();
  fs::current_path(cwd);
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  fs::current_path(here);
  int status = 0;
  rusage usage{};
  if (failed || wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "failed: %s\n", args.front().c_str());
    std::exit(1);
  }
  Sample s;
  s.wallMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  s.cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
            (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
  s.peakKiB = double(usage.ru_maxrss);
  return s;
}

std::string FindConvert() {
  if (const char* named = std::getenv("GLYPH_CONVERT")) return named;
  // The versioned names first: a plain `convert` earlier on PATH may be a wrapper script.
  const char* path = std::getenv("PATH");
  for (const char* name : {"magick", "convert-im6.q16", "convert-im6", "convert"}) {
    std::string dirs = path ? path : "/usr/bin";
    for (size_t start = 0; start <= dirs.size();) {
      const size_t end = std::min(dirs.find(':', start), dirs.size());
      const fs::path candidate = fs::path(dirs.substr(start, end - start)) / name;
      if (access(candidate.c_str(), X_OK) == 0) return candidate;
      start = end + 1;
    }
  }
  return {};
}

double Median(std::vector<double> v) {
  std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
  return v[v.size() / 2];
}

void Ratio(const char* label, double a, double b, double goal) {
  const double r = a / b;
  std::printf("%-40s %6.2f  (goal <= %.1f) %s\n", label, r, goal, r <= goal ? "ok" : "OVER");
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 31;
  const std::string cli = GLYPH_CLI;
  const char* base = std::getenv("GLYPH_BENCH_CLI");
  const std::string convert = FindConvert();
  if (convert.empty()) {
    std::fprintf(stderr, "ImageMagick's convert was not found (Debian: imagemagick)\n");
    return 1;
  }
  char pattern[] = "/tmp/glyph-bench-XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  const fs::path dir = pattern;

  // A 512 x 512 page with gradients, a gloss and soft edges, and a 16 x 16 one, as PNG.
  for (const std::vector<std::string>& make : std::vector<std::vector<std::string>>{
           {cli, "new", "512", "512", "big.lumx"},
           {cli, "apply", "big.lumx", "page512.png", "color0=FF3060C0", "color1=FFF0E040",
            "fill=radial", "filled-ellipse=40,40,470,470", "crystal"},
           {cli, "new", "16", "16", "small.lumx"},
           {cli, "apply", "small.lumx", "page16.png", "filled-rectangle=2,2,13,13"}}) {
    RunOnce(make, dir);
  }

  const std::string sizes = "icon:auto-resize=256,128,64,48,32,24,16";
  struct Command {
    std::string name;
    std::vector<std::string> args;
  };
  std::vector<Command> commands = {
      {"cli --version", {cli, "--version"}},
      {"engine --version", {GLYPH_CLI_ENGINE, "--version"}},
      {"empty Qt Gui", {GLYPH_EMPTY_QTGUI}},
      {"cli info 16px", {cli, "info", "page16.png"}},
      {"cli ico 512", {cli, "export", "page512.png", "ours.ico"}},
      {"cli ico 16", {cli, "export", "page16.png", "ours16.ico"}},
      {"convert ico 512", {convert, "page512.png", "-define", sizes, "theirs.ico"}},
      {"convert ico 16", {convert, "page16.png", "-define", sizes, "theirs16.ico"}},
  };
  if (base) {
    commands.push_back({"base info 16px", {base, "info", "page16.png"}});
    commands.push_back({"base ico 512", {base, "export", "page512.png", "base.ico"}});
    commands.push_back({"base ico 16", {base, "export", "page16.png", "base16.ico"}});
  }
  std::vector<std::vector<Sample>> samples(commands.size());
  for (int r = 0; r < runs; ++r) {
    for (size_t c = 0; c < commands.size(); ++c) {
      samples[c].push_back(RunOnce(commands[c].args, dir));
    }
  }
  fs::remove_all(dir);

  std::vector<Sample> med(commands.size());
  std::printf("%-18s %8s %8s %9s   (%d runs each, medians)\n", "command", "cpu ms", "wall ms",
              "peak KiB", runs);
  for (size_t c = 0; c < commands.size(); ++c) {
    std::vector<double> cpu, wall, peak;
    for (const Sample& s : samples[c]) {
      cpu.push_back(s.cpuMs);
      wall.push_back(s.wallMs);
      peak.push_back(s.peakKiB);
    }
    med[c] = {Median(cpu), Median(wall), Median(peak)};
    std::printf("%-18s %8.1f %8.1f %9.0f\n", commands[c].name.c_str(), med[c].cpuMs,
                med[c].wallMs, med[c].peakKiB);
  }
  const auto of = [&](const char* name) -> const Sample& {
    for (size_t c = 0; c < commands.size(); ++c) {
      if (commands[c].name == name) return med[c];
    }
    std::fprintf(stderr, "no command %s\n", name);
    std::exit(1);
  };
  const Sample &ico = of("cli ico 512"), &ico16 = of("cli ico 16"), &info = of("cli info 16px");
  const Sample &theirs = of("convert ico 512"), &theirs16 = of("convert ico 16");
  const Sample& floor = of("empty Qt Gui");
  std::printf("\n");
  Ratio("ico 512: cpu / convert's cpu", ico.cpuMs, theirs.cpuMs, 0.5);
  Ratio("ico 512: wall / convert's wall", ico.wallMs, theirs.wallMs, 0.5);
  Ratio("ico 512: peak / convert's peak", ico.peakKiB, theirs.peakKiB, 1.0);
  std::printf("%-40s %6.0f KiB, convert %.0f KiB\n", "ico 512: peak above the 16 px export",
              ico.peakKiB - ico16.peakKiB, theirs.peakKiB - theirs16.peakKiB);
  std::printf("%-40s %6.0f KiB (16 px export: %.0f KiB)\n", "ico 512: peak above empty Qt Gui",
              ico.peakKiB - floor.peakKiB, ico16.peakKiB - floor.peakKiB);
  Ratio("info 16px: cpu / --version cpu", info.cpuMs, of("cli --version").cpuMs, 2.0);
  Ratio("info 16px: wall / --version wall", info.wallMs, of("cli --version").wallMs, 2.0);
  Ratio("info 16px: cpu / engine --version cpu", info.cpuMs, of("engine --version").cpuMs, 2.0);
  Ratio("info 16px: cpu / empty Qt Gui cpu", info.cpuMs, floor.cpuMs, 2.0);
  if (base) {
    std::printf("\nagainst %s:\n", base);
    for (const char* what : {"info 16px", "ico 512", "ico 16"}) {
      const Sample& ours = of(("cli " + std::string(what)).c_str());
      const Sample& older = of(("base " + std::string(what)).c_str());
      std::printf("  %-10s cpu %6.2fx  wall %6.2fx  peak %6.0f KiB (%+.0f)\n", what,
                  ours.cpuMs / older.cpuMs, ours.wallMs / older.wallMs, ours.peakKiB,
                  ours.peakKiB - older.peakKiB);
    }
  }
  return 0;
}
