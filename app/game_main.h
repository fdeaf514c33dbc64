#pragma once
// The program: command line, window or headless run, automation scripts.

/// Runs the game as the command line asks; returns the exit status.
int gameMain(int argc, char** argv);
