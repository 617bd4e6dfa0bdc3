#pragma once
// The sign-in command: asks for the login and password, checks them against
// the stored hash, fills the data module's sign-in fields (the only place
// that changes them), records the date of entry, opens the menu and shows
// the announcement when it is active.

class TDataES;
class TFormMainES;

void signIn(TFormMainES& window, TDataES& dm);
// Whether the active announcement for experts is to be shown.
bool isViewAnn(TDataES& dm);
