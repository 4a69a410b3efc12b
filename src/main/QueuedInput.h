#pragma once

// Throws away the clicks, keys and other user input that are waiting to
// be delivered, and delivers everything else (a close request, repaints).
void DropQueuedInput();
