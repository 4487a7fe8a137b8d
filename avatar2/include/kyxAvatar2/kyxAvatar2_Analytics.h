#ifndef KYXAVATAR2_ANALYTICS_H
#define KYXAVATAR2_ANALYTICS_H

/* Performance analytics for test and benchmark runs: the host switches it on, registers
 * its own metrics, feeds or sends values, and opens and closes reports. Texts are a
 * pointer and a size in bytes and need not be NUL-terminated. */

#include "kyxAvatar2_Export.h"
#include "kyxAvatar2_Types.h"

#ifdef __cplusplus
extern "C" {
#endif

typedef int32_t kyxAvatar2MetricType;
enum { kyxAvatar2MetricType_Aggregated = 0, kyxAvatar2MetricType_Immediate = 1 };

typedef int32_t kyxAvatar2MetricAggregation;
enum {
  kyxAvatar2MetricAggregation_None = -1,
  kyxAvatar2MetricAggregation_RunningAverage = 0,
  kyxAvatar2MetricAggregation_RunningPercentile = 1
};

/* The id written for a metric that analytics refused. */
enum { kyxAvatar2MetricId_Invalid = 2147483647 };

/* Bits of the flags of kyxAvatar2PerformanceAnalytics_End. */
enum { kyxAvatar2AnalyticsEnd_LogSummaries = 1u << 0, kyxAvatar2AnalyticsEnd_SendSummaries = 1u << 1 };

/* windowSize 0 keeps the default of 27000 values per percentile; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2PerformanceAnalytics_Enable(const char* testAppName, uint32_t testAppNameSize,
                                                                      uint32_t windowSize);
/* Success also when analytics refuses the metric: metric then holds kyxAvatar2MetricId_Invalid; the
 * main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2PerformanceAnalytics_RegisterMetric(const char* metricName,
                                                                              uint32_t metricNameSize,
                                                                              kyxAvatar2MetricType type,
                                                                              kyxAvatar2MetricAggregation algorithm,
                                                                              int32_t* metric);
/* Adds a value to an aggregated metric while a report is open (between Begin and End); an unknown
 * or refused metric, or no open report, is ignored. NotInitialized when the runtime runs without
 * analytics; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2PerformanceAnalytics_UpdateMetric(int32_t metric, double value);
/* An absent comment or payload is a null pointer with size 0; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2PerformanceAnalytics_SendMetric(int32_t metric, double value,
                                                                          const char* comment, uint32_t commentSize,
                                                                          const char* payload, uint32_t payloadSize);
/* Opens a report once analytics is enabled (otherwise nothing). NotInitialized when the runtime
 * runs without analytics; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2PerformanceAnalytics_Begin(void);
/* Closes the open report and, per the flags, logs and sends each aggregated metric's summary.
 * BadParameter for a null comment or size 0, NotInitialized when the runtime runs without
 * analytics; the main thread. */
KYXAVATAR2_API kyxAvatar2Result kyxAvatar2PerformanceAnalytics_End(uint32_t flags, const char* comment,
                                                                   uint32_t commentSize);

#ifdef __cplusplus
}
#endif

#endif
