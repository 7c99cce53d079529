#pragma once
// What the forms offer to assistive technology (screen readers). Internal to the form layer.

class TForm;

// Makes forms, group boxes and panels list only the controls that are not hidden: an invisible
// text box (the one that holds the question file) would otherwise be read as an empty text.
// Installed once; later calls do nothing.
void InstallAccessibleContainers();

// Names each visible text box of `form` that lacks a name by the caption of the label just above
// it (the nearest one ending above its top and overlapping it sideways), else by the form's
// caption.
void NameTextBoxes(TForm& form);
