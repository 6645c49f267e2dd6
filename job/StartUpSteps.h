#pragma once

#include "core/StepLayout.h"

// The step numbers of Form1.Form_Load, which the window and the restore of the job
// settings share: the window runs the steps around the restore on the same guard.
namespace job::startup {

// The fixed entries of the size box, one step each.
inline constexpr int kFontSizeCount = 15;
// The six check boxes, one step each, in box order.
inline constexpr int kCheckBoxCount = 6;

enum Step : int {
    ApplySkin = 100,
    TestHandPointer = 102,
    LoadHandPointer = 104,
    RecordSamples = 106, // 108 to 122 stay unused
    CaptionAndIcon = 124,
    FileListColumn = 126,
    FileListWidth = 128,
    ConditionListColumn = 130,
    ConditionListWidth = 132,
    FontNames = 134,
    AddArial = 136,
    AddNewTimesRoman = 138,
    FirstFontSize = 140,
    RestoreFontName = 170,
    RestoreFontSize = 172,
    RestoreColor = 174,
    FirstRestoredCheck = 176,
    TestStoredSizeOption = 188,
    SelectFixedSize = 190,
    SelectConditionalSize = 192,
    RestoreOutputFolder = 194,
    RestoreSaveToFolder = 196,
    RestoreSaveBesideOriginal = 198,
    CheckWordInstalled = 200,
};

static_assert(core::stepsInWrittenOrder({{ApplySkin},
                                         {TestHandPointer},
                                         {LoadHandPointer},
                                         {RecordSamples, CaptionAndIcon - RecordSamples},
                                         {CaptionAndIcon},
                                         {FileListColumn},
                                         {FileListWidth},
                                         {ConditionListColumn},
                                         {ConditionListWidth},
                                         {FontNames},
                                         {AddArial},
                                         {AddNewTimesRoman},
                                         {FirstFontSize, 2 * kFontSizeCount},
                                         {RestoreFontName},
                                         {RestoreFontSize},
                                         {RestoreColor},
                                         {FirstRestoredCheck, 2 * kCheckBoxCount},
                                         {TestStoredSizeOption},
                                         {SelectFixedSize},
                                         {SelectConditionalSize},
                                         {RestoreOutputFolder},
                                         {RestoreSaveToFolder},
                                         {RestoreSaveBesideOriginal},
                                         {CheckWordInstalled}}));

} // namespace job::startup
