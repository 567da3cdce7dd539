/*
 * Hands control straight to the application and returns its result as the exit status.
 */
#include "app/telvox.h"

int main() { return app::RunTelvox(); }
