/*
 * Query exports send a C-FIND at one level, and the Get exports copy out records of the result
 * lists by index, each output sized to its field's width plus one. The levels chain through their
 * UIDs: a studyInstanceUID from GetStudy feeds SeriesQuery, a seriesInstanceUID from GetSeries
 * feeds ImagesQuery, and each UID serves as the key of the QueryMove export at the same level.
 * CloseAssociation takes no key, so what it closes is state the library keeps between calls.
 */
#pragma once

#include <cstdint>

#include <dicomcore/ExportMacros.h>

// dicomcore as a requesting application entity: verification, storage, query
// and retrieve. Texts are NUL-terminated 8-bit strings; the port is a text
// that starts with a decimal number; AE titles are at most 16 characters.

// Progress of the senders: (files handled so far, number of paths given).
typedef std::int32_t (*DicomCoreProgress)(std::int32_t handled, std::int32_t total);
// Response function of the retrieves: the number of C-MOVE responses so far;
// a negative result cancels the retrieve.
typedef std::int32_t (*DicomCoreMoveResponse)(std::int32_t responses);

// Verification (C-ECHO).
DICOMCORE_EXPORT std::int32_t CEcho(const char* host, const char* port, const char* callingAE, const char* calledAE,
                                    const char* role);
// Takes the same host, port and AE arguments as CEcho, without the role.
DICOMCORE_EXPORT std::int32_t CEcho1(const char* host, const char* port, const char* callingAE,
                                     const char* calledAE);
// Takes the same four arguments as CEcho1.
DICOMCORE_EXPORT std::int32_t CEchoNew(const char* host, const char* port, const char* callingAE,
                                       const char* calledAE);

// Storage (C-STORE). `paths` holds `count` NUL-terminated paths one after
// another; a path may name a folder, which is sent whole.
DICOMCORE_EXPORT std::int32_t SendFile1(const char* host, const char* port, const char* callingAE,
                                        const char* calledAE, const char* path);
// For count 2, paths could be "a.dcm\0dir\0", with the second entry naming a folder.
DICOMCORE_EXPORT std::int32_t SendSeries(const char* host, const char* port, const char* callingAE,
                                         const char* calledAE, std::int32_t count, const char* paths,
                                         DicomCoreProgress progress);
// Unlike SendSeries, count and paths are passed as writable memory, and closeAfter is an extra
// flag.
DICOMCORE_EXPORT std::int32_t SendSeriesA(const char* host, const char* port, const char* callingAE,
                                          const char* calledAE, std::int32_t* count, char* paths,
                                          DicomCoreProgress progress, std::int32_t closeAfter);
DICOMCORE_EXPORT std::int32_t CloseAssociation();

// Query (C-FIND) and result lists. Outputs must hold their field's width + 1.
DICOMCORE_EXPORT std::int32_t PatientQuery(const char* host, const char* port, const char* callingAE,
                                           const char* calledAE, const char* patientID, const char* patientName,
                                           const char* spare, std::int32_t model);
// Adds study date, modality, sex and description to PatientQuery's keys; model stays the last
// argument, as in every query export.
DICOMCORE_EXPORT std::int32_t StudyQuery(const char* host, const char* port, const char* callingAE,
                                         const char* calledAE, const char* patientID, const char* patientName,
                                         const char* studyDate, const char* modality, const char* sex,
                                         const char* studyDescription, std::int32_t model);
// Takes StudyQuery's arguments with the accession number inserted before model.
DICOMCORE_EXPORT std::int32_t StudyQueryAcc(const char* host, const char* port, const char* callingAE,
                                            const char* calledAE, const char* patientID, const char* patientName,
                                            const char* studyDate, const char* modality, const char* sex,
                                            const char* studyDescription, const char* accessionNumber,
                                            std::int32_t model);
// Keyed only by the study UID.
DICOMCORE_EXPORT std::int32_t SeriesQuery(const char* host, const char* port, const char* callingAE,
                                          const char* calledAE, const char* studyUID, std::int32_t model);
// Keyed only by the series UID.
DICOMCORE_EXPORT std::int32_t ImagesQuery(const char* host, const char* port, const char* callingAE,
                                          const char* calledAE, const char* seriesUID, std::int32_t model);
// i picks the record; both buffers need their field's width plus one.
DICOMCORE_EXPORT std::int32_t GetPatient(std::int32_t i, char* patientName, char* patientID);
// Eight outputs, each sized to its own field's width plus one.
DICOMCORE_EXPORT std::int32_t GetStudy(std::int32_t i, char* patientName, char* patientID, char* studyID,
                                       char* studyDate, char* studyDescription, char* sex, char* modality,
                                       char* studyInstanceUID);
// Reads one element, chosen by group and element, for study record i into out.
DICOMCORE_EXPORT std::int32_t GetStudyElement(std::int32_t i, std::int32_t group, std::int32_t element, char* out);
// spare is an output buffer like the others.
DICOMCORE_EXPORT std::int32_t GetSeries(std::int32_t i, char* seriesInstanceUID, char* seriesNumber,
                                        char* seriesDate, char* seriesDescription, char* modality, char* spare);
// Five outputs for image record i.
DICOMCORE_EXPORT std::int32_t GetImages(std::int32_t i, char* sopInstanceUID, char* instanceNumber,
                                        char* contentDate, char* echoNumbers, char* numberOfFrames);

// Retrieve (C-MOVE). Without a response function the retrieve runs on a
// thread of its own and the export returns 0 at once.
DICOMCORE_EXPORT std::int32_t QueryMoveStudy(const char* host, const char* port, const char* callingAE,
                                             const char* calledAE, const char* destinationAE, const char* studyUID,
                                             std::int32_t model);
// Takes the same arguments as QueryMoveStudy, with the response function inserted before model.
DICOMCORE_EXPORT std::int32_t QueryMoveStudyCallback(const char* host, const char* port, const char* callingAE,
                                                     const char* calledAE, const char* destinationAE,
                                                     const char* studyUID, DicomCoreMoveResponse callback,
                                                     std::int32_t model);
// The series level of QueryMoveStudy: seriesUID, as GetSeries returns it, replaces studyUID.
DICOMCORE_EXPORT std::int32_t QueryMoveSeries(const char* host, const char* port, const char* callingAE,
                                              const char* calledAE, const char* destinationAE,
                                              const char* seriesUID, std::int32_t model);
// Takes QueryMoveSeries's arguments plus the response function before model.
DICOMCORE_EXPORT std::int32_t QueryMoveSeriesCallback(const char* host, const char* port, const char* callingAE,
                                                      const char* calledAE, const char* destinationAE,
                                                      const char* seriesUID, DicomCoreMoveResponse callback,
                                                      std::int32_t model);
// The image level: sopInstanceUID, as GetImages returns it, names the one image to retrieve.
DICOMCORE_EXPORT std::int32_t QueryMoveImages(const char* host, const char* port, const char* callingAE,
                                              const char* calledAE, const char* destinationAE,
                                              const char* sopInstanceUID, std::int32_t model);
// Takes QueryMoveImages's arguments plus the response function before model.
DICOMCORE_EXPORT std::int32_t QueryMoveImagesCallback(const char* host, const char* port, const char* callingAE,
                                                      const char* calledAE, const char* destinationAE,
                                                      const char* sopInstanceUID, DicomCoreMoveResponse callback,
                                                      std::int32_t model);
