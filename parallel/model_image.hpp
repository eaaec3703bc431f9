// The working model of a run as bytes, so that a process with no model file
// (another machine of a cluster) evaluates points on the model the program's
// own process built.
//
// Everything the working model holds lives at positions of the three work
// areas and in a few small tables of words (the pointer block, the options,
// the run flags, the function tables' words); nothing refers to another by
// address. The image is the used part of each area (up to its first free
// position) and those tables, copied word for word: the processes run the
// same program on machines of one kind, as an MPI job's processes do.
#pragma once

#include <span>
#include <vector>

namespace kestra {

// The working model of this process now.
std::vector<char> workingModelImage();

// Makes the working model of this process the one of IMAGE: the areas grown
// to hold it, their used parts and the tables copied, the function tables
// installed, the error tracer initialised and the evaluation counters turned
// into those of a process that has not called its functions yet. False, with nothing usable, when the
// image is damaged or the areas cannot grow to hold it.
bool takeWorkingModelImage(std::span<const char> image);

}  // namespace kestra
