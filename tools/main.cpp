/*
 * Runs the command line tool on the standard streams, giving it the arguments without the
 * program's name.
 */
#include "tools/AtomicFile.h"
#include "tools/PrxTool.h"

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    std::ios::sync_with_stdio(false);
    RemoveTemporaryFilesOnSignals();
    return RunPrxTool(std::vector<std::string>(argv + 1, argv + argc), std::cin, std::cout,
                      std::cerr);
}
