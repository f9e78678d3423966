#pragma once

// The one mouse pointer of the program, as its windows see it: the busy shape (arrow with
// hourglass) or the default. Setting the default drops every busy request, however many were
// made, so a step that ends early can never leave the hourglass behind.
void SetBusyPointer();
void SetDefaultPointer();
