// Every key the front end keeps in settings.json and in the web view's local storage. Parts of
// a key in angle brackets elsewhere are user ids (UUIDs) or run ids.

export const settingsKeys = {
  /** The Preferences record. */
  config: "config",
  signedInBefore: "signed_in_before",
  skippedUpdateVersion: "skipped_update_version",
  firstRunTour: (userId: string) => `first_run_tour:${userId}`,
  activeCandidate: "active_candidate",
  boardFilters: "board_filters",
  /** Legacy map of passed jobs: imported once, then removed. */
  passedJobs: "passed_jobs",
  passedJobsImported: "passed_jobs_imported",
  logoCache: "logo_cache",
  applyQueue: (candidateId: string) => `apply_queue_v3:${candidateId}`,
  /** Shared queues of earlier versions, emptied once. */
  legacyApplyQueues: ["apply_queue_v2", "apply_queue"] as const,
  runSyncOutbox: "application_run_sync_outbox_v1",
  telemetryOutbox: "application_telemetry_outbox_v1",
  cloudAssets: (operatorId: string, candidateId: string, runId: string) =>
    `cloud_assets:${operatorId}:${candidateId}:${runId}`,
  cloudDeviceScopes: (operatorId: string) => `cloud_device_scopes:${operatorId}`,
  cloudBeta: (operatorId: string, candidateId: string) => `cloud_beta:${operatorId}:${candidateId}`,
  /** Data of an earlier recruiter mode, read and then deleted at start. */
  legacyRecruiter: ["caseload", "caseload_active", "recruiter_links"] as const,
} as const;

export const browserStorageKeys = {
  appearance: "pelbrook.appearance",
  builtInPartnerSession: "pelbrook.tovren.auth",
  partnerSession: (slug: string) => `pelbrook.${slug}.auth`,
} as const;
