// The built-in partner connector's sign-in, as the frame needs it: the signed-in user's e-mail,
// and whether that has been checked. A build without the connector has nothing to check, so
// the check counts as finished from the start with nobody signed in.

export interface ConnectorStatus {
  email: string | null;
  checked: boolean;
}

export const NO_CONNECTOR: ConnectorStatus = { email: null, checked: true };

export function useBuiltInConnector(): ConnectorStatus {
  return NO_CONNECTOR;
}
