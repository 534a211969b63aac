import { paramsRecord, type MethodHandler } from "../bridge/method-context";

/** Stops a running apply; its own request then answers with a cancelled result. */
export const cancel: MethodHandler = (params, ctx) => {
  const clientRunId = paramsRecord("cancel", params).client_run_id;
  if (typeof clientRunId !== "string" || clientRunId === "") {
    throw new Error("cancel: client_run_id must be a non-empty text");
  }
  const cancelled = ctx.runs.cancel(clientRunId);
  ctx.log(cancelled ? `cancel ${clientRunId}: stopping the run` : `cancel ${clientRunId}: no such run in progress`);
  return { cancelled };
};
