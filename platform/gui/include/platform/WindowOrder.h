#pragma once

namespace platform {

class Form;

// How a form's window stands among the others.
//
// The owner of a form: the owned window stays above its owner and goes with
// it; nullptr for none. Takes effect at once and at every later Show.
void SetOwner(Form& form, Form* owner);
// The owner as the window system holds it; nullptr for none.
Form* OwnerOf(const Form& form);
// Places the form centred over its owner's window (over the screen when it
// has none), wholly on that screen where it fits and never with its title
// bar above the screen's top.
void CentreOnOwner(Form& form);
// Above every window that is not top-most itself.
void SetTopMost(Form& form, bool topMost);
bool IsTopMost(const Form& form);

}  // namespace platform
