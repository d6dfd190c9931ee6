#pragma once

#include <platform/Control.h>
#include <platform/Form.h>
#include <platform/com/Com.h>
#include <platform/com/ComPtr.h>

namespace platform::automation {

// The form as an Automation object, as a component that is handed a
// caller's window reads it by name: the form answers Name, Caption,
// ScaleWidth and Controls (Count, and Item by 0-based position, in the order
// the controls were made); each control answers ControlType ("TextBox",
// "Label", "ComboBox", "ListBox", "CheckBox", "OptionButton", "Frame",
// "CommandButton", "PictureBox" or "Control"), Name, Index (only as one of a
// numbered set), Container (the frame, picture box or form it is placed
// in), Top, Left, Width, Height, the font (FontName, FontSize, FontBold,
// FontItalic, FontUnderline), ForeColor, and what its kind has: Text,
// Caption, List (by index), ListCount, Value, Alignment, ScaleWidth.
// Positions are twips. A property the control lacks is an unknown name.
// The form must outlive the object and every object read from it.
com::ComPtr<com::IDispatch> FormAutomationObject(Form& form);
// One control of a form the same way (a container to print alone, say).
com::ComPtr<com::IDispatch> ControlAutomationObject(Control& control);

}  // namespace platform::automation
