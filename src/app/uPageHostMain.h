#pragma once

/// The program as the game's page host (jigsaw-pages): shows the pages the game
/// asks for on standard input and reports what happens in them on standard output. Ends
/// when its input ends.
int RunPageHost(int argc, char **argv);
