// The main of the benchmarks that drive windows through the Qt view.
#include <benchmark/benchmark.h>

#include "platform/forms/form.h"

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The windows close while the toolkit is whole: left to the process's end,
    // they would go after the toolkit's own fonts and styles, and their views'
    // last redraw would read freed memory.
    forms::Forms::UnloadAll();
    return 0;
}
