#include "Application.h"
#include "WindowSet.h"

int main(int argc, char* argv[]) {
    Application application(argc, argv);
    return runProgram(application);
}
