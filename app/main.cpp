// Spotlight Salon: the desktop program (a window, or headless with --headless).
#include "app/game_main.h"

int main(int argc, char** argv) { return gameMain(argc, argv); }
