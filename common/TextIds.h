#pragma once

// Ids of the language texts (section STRING of a language file) that code asks for by
// name, grouped by where they show. Texts that one window alone uses keep their names
// in that window's source.
namespace TextId
{
enum : int
{
    // Buttons and words many windows share.
    Ok = 10001,
    CancelSignIn = 10002, // the sign-in box's own cancel text
    Cancel = 10003,
    Channel = 10004, // "CH", followed by the channel number
    Delete = 10039,
    Start = 11059,
    Stop = 11060,
    FilePath = 11087,
    Password = 10653,
    UserName = 20104,
    Driver = 11111,
    VehicleSpeed = 11112,

    // The recording lists.
    FilesTab = 10151,
    AlarmsTab = 10020,
    ColumnDate = 10152,
    ColumnTime = 10153,
    ColumnLength = 10156,
    ColumnStatus = 10157,
    ColumnKind = 10154,
    ColumnAlarmTime = 10022,
    ColumnType = 10018,
    ColumnResolution = 10023,
    ColumnFileCount = 10043,
    ColumnChannels = 11066,
    ColumnStart = 11102,
    ColumnEnd = 11103,
    PreviewRecords = 11175,
    PreviewPages = 11176,

    // Alarm and record kinds.
    AlarmSuffix = 10160, // " Alarm", after an input's name; alone the kind of an alarm record
    NormalKind = 10161,
    EmergencyAlarm = 10024,
    OverspeedAlarm = 10025,
    LowVoltageAlarm = 10026,
    CollisionAlarm = 10038,
    AlarmTypeBase = 40000, // "Alarm"; the type of flag bit b is AlarmTypeBase + b

    // The map vehicle's popup.
    Position = 10037,
    IgnitionOn = 62006,
    IgnitionOff = 62007,
    StatusOn = 63000,
    DoorOpen = 63001,
    Brake = 63002,

    // The main window and its top bar.
    AppName = 10005,
    ClosePlayerQuestion = 11113,
    ConversionRunningClose = 11083,
    PlayerTitle = 10203,
    About = 10201,
    Settings = 10602,
    Users = 20106,
    StatusItems = 10330,
    FilesPage = 11115,
    VideoPage = 11116,
    Loading = 11119,
    Yes = 11117,
    No = 11118,

    // Settings and file associations.
    HorizontalOffsetRange = 10628, // a format: the lowest and the highest offset
    VerticalOffsetRange = 10629,
    RestartToApply = 10606,
    FileAssociations = 10632,
    FileTypeColumn = 10660,
    AssociationTitle = 10701,
    AssociationQuestion = 10702,
    AssociationAskAtStart = 10703,

    // Users and sign-in.
    WrongUserOrPassword = 20100,
    ChangePassword = 20105,
    PasswordsDiffer = 20107,
    SelectUserFirst = 20108,
    UserSaved = 20109,
    AddUser = 20113,
    AddUserButton = 20110,
    ModifyUserButton = 20111,
    DeleteUserButton = 20112,
    DeleteUserQuestion = 20114,
    ConfirmPassword = 20115,

    // Video panes and charts.
    TextSeparator = 10033, // "/" between the parts of the video's on-screen lines
    StatusLabel = 10034,
    AccOn = 10027,
    AccOff = 10028,
    StatusBitBase = 10029, // the status flags follow: left turn, right turn, brake, reverse
    SaveCopyOf = 20604,
    AccelerationChart = 10316,
    SpeedChart = 10318,

    // The play bar.
    Play = 10006,  // the play button's tip while paused or stopped
    Pause = 10007, // its tip while playing

    // Conversion and GPS export.
    ConvertTitle = 11004,
    ShowConvert = 10619,
    GpsExportTitle = 11005,
    GpsStart = 11009,
    GpsStop = 11010,
    NameFromSource = 10104,
    NameFromPlateAndTime = 10105,
    RecordingsOfTheDay = 11076,
    BatchTitle = 11067,
    CheckAll = 11062,
    InvertChecks = 11063,
    DeleteChecked = 11064,
    DeleteUnchecked = 11065,
    RecordingUnreadable = 11081,
    ExportRunningClose = 11084,
    CheckOneChannel = 11088,
    ExportTimeOutside = 11092,
    ExportFileNotCreated = 11094,
    ExportFinished = 11082,
    CheckOneChannelToMerge = 11095,
    MergeTooLong = 11096,

    // The snapshot report and its notes.
    ReportTitle = 11105,
    ReportCenter = 11109,
    ReportMapNote = 11110,
    NotesTitle = 11106,
    NotesPrint = 11107,
    NotesSaveAs = 11108,
};
} // namespace TextId
