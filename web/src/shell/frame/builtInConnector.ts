// The built-in partner connector's sign-in, as the frame needs it: the signed-in user's e-mail,
// and whether that has been checked. A build without the connector has nothing to check, so
// the check counts as finished from the start with nobody signed in.

import { sessionEmail, useConnectorSession } from "../../partner/connectorAuth";
import { tovrenClient } from "../../partner/tovrenClient";

export interface ConnectorStatus {
  email: string | null;
  checked: boolean;
}

export function useBuiltInConnector(): ConnectorStatus {
  const { known, session } = useConnectorSession(tovrenClient);
  return { email: sessionEmail(session), checked: known };
}
