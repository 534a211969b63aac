export const WORKER_VERSION = "0.1.0-standin";
